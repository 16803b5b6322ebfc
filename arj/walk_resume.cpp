/*
 * Lets each entry-point call pick up the archive walk where the previous call stopped.
 * walk_to_next_entry stores the offset and CRC of each entry header it reads in the engine's walk
 * mark. After reopening the archive, walk_start seeks back there when resume_at_mark finds the
 * same path, length and header; otherwise it resets the mark and reads the main header.
 */
#include "arj/walk_resume.h"

#include <cstring>

#include "arj/engine_state.h"
#include "arj/engine_streams.h"
#include "arj/entry_driver.h"

namespace arj {
namespace {

// Reads the remembered entry header again and keeps it only when everything
// still matches. The stream stays open either way.
bool resume_at_mark(std::int32_t entry_wanted) {
  EngineState &g = engine();
  const WalkMark &mark = g.walk_mark;
  if (mark.entry_number <= 0 || entry_wanted < mark.entry_number) return false;
  if (g.archive_file.length != mark.archive_length) return false;
  if (std::strcmp(mark.archive_path, g.archive_path) != 0) return false;
  archive_seek(mark.header_offset);
  if (walk_next_entry().status != HeaderStatus::kFound) return false;
  // Reading the header again rebuilds running_crc, so its complement must equal the one stored
  // when the header was first read.
  if (~g.running_crc != mark.header_crc) return false;
  g.entries_seen = mark.entry_number;
  return true;
}

}  // namespace

ResultCode walk_start(std::int32_t entry_wanted) {
  EngineState &g = engine();
  g.entries_seen = 0;
  const ResultCode opened = open_archive(g.archive_path);
  if (opened != kOk) return opened;
  if (resume_at_mark(entry_wanted)) return kOk;
  WalkMark &mark = g.walk_mark;
  mark.entry_number = 0;
  std::memcpy(mark.archive_path, g.archive_path, sizeof mark.archive_path);
  mark.archive_length = g.archive_file.length;
  return read_main_header(0);
}

bool walk_to_next_entry() {
  EngineState &g = engine();
  if (g.entries_seen != 0) skip_entry_data();
  const long long offset = archive_tell();
  if (walk_next_entry().status != HeaderStatus::kFound) return false;
  ++g.entries_seen;
  WalkMark &mark = g.walk_mark;
  mark.header_offset = offset;
  mark.header_crc = ~g.running_crc;
  mark.entry_number = g.entries_seen;
  return true;
}

}  // namespace arj
