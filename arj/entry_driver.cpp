/*
 * Drives one walk over an archive and the extraction of one entry through the shared engine state.
 * walk_begin opens the stored path, then read_main_header scans for the first header block that
 * holds and reads it as the main header. The caller then alternates walk_next_entry with either
 * skip_entry_data or extract_entry, since each relies on the stream standing just after the header
 * read last. extract_entry checks that header, points the engine's output at the target, picks the
 * unpacker by pack method and compares the finished CRC with the header's.
 */
#include "arj/entry_driver.h"

#include <cstring>

#include "arj/crc32.h"
#include "arj/engine_streams.h"
#include "arj/header_reader.h"
#include "arj/lzh_decoder.h"
#include "arj/method4_decoder.h"
#include "arj/output_sink.h"

namespace arj {

bool set_archive_path(const char *path) {
  EngineState &g = engine();
  // Clearing first means a rejected path leaves an empty archive path, not the one from before.
  g.archive_path[0] = '\0';
  if (!path) return false;
  const std::size_t length = std::strlen(path);
  // The NUL needs a byte too, so a length equal to the buffer's size is already too long.
  if (length >= sizeof g.archive_path) return false;
  std::memcpy(g.archive_path, path, length + 1);
#ifdef _WIN32
  upper_case_ascii_path(g.archive_path);
#endif
  return true;
}

void upper_case_ascii_path(char *path) {
  // This pass only looks; no byte changes unless every byte of the path is below 0x80.
  for (const char *p = path; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) return;
  for (char *p = path; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

ResultCode walk_begin(long long start_offset) {
  EngineState &g = engine();
  g.entries_seen = 0;
  const ResultCode opened = open_archive(g.archive_path);
  if (opened != kOk) return opened;
  return read_main_header(start_offset);
}

ResultCode read_main_header(long long start_offset) {
  // Reset here as well, since this can run on an archive that is already open.
  engine().entries_seen = 0;
  archive_seek(start_offset);
  long long offset = 0;
  const HeaderResult scan = locate_first_header(&offset, kScanLimit);
  // A scan that finds nothing is reported here; a failed scan carries a code that has already been
  // reported.
  if (scan.status == HeaderStatus::kNone) return arj_fail(kNoArchive);
  if (scan.status == HeaderStatus::kFailed) return scan.failure;
  archive_seek(offset);
  // Passing true turns a missing marker into kNoArchive, and an end marker (size 0) in place of
  // the main header comes back as none.
  const HeaderResult main_header = read_next_header(true);
  if (main_header.status == HeaderStatus::kNone) return arj_fail(kNoMainHeader);
  if (main_header.status == HeaderStatus::kFailed) return main_header.failure;
  return kOk;
}

HeaderResult walk_next_entry() { return read_next_header(false); }

void skip_entry_data() {
  // The packed size counts as unsigned here: a size read as negative must not
  // move the walk backwards into headers it has already read.
  archive_seek(archive_tell() + static_cast<long long>(engine().header.packed_size));
}

ResultCode check_entry() {
  const EntryHeader &h = engine().header;
  if (h.min_version > 3) return arj_fail(kVersionTooNew);
  if (h.header_flags & kFlagEnciphered) return arj_fail(kEnciphered);
  // Method 0 is stored, 1 to 3 share the LZH decoder and 4 has its own; anything else has no
  // decoder.
  if (h.pack_method < 0 || h.pack_method > kMethod4 || (h.pack_method == kMethod4 && h.archiver_version == 1))
    return arj_fail(kUnsupportedMethod);
  if (h.content_type != kContentBinary && h.content_type != kContentText) return arj_fail(kBadContentType);
  return kOk;
}

static ResultCode run_method() {
  // check_entry must have run first: the default branch takes any method that is neither 0 nor 4.
  switch (engine().header.pack_method) {
    case 0:
      return copy_stored();
    case kMethod4:
      return expand_method4();
    default:
      return expand_lzh();
  }
}

ResultCode extract_entry(OutputTarget target, const char *open_path) {
  EngineState &g = engine();
  ResultCode rc = check_entry();
  if (rc != kOk) return rc;
  if (open_path) {
    // Text entries get their CR LF from the sink, so both kinds open binary
    // and the file's bytes are the same on every platform.
    target.file = std::fopen(open_path, "wb");
    if (!target.file) return arj_fail(kCannotOpen);
  }
  g.output_file = target;
  // Must start fresh for each entry, because its complement is compared with data_crc once the
  // method returns.
  g.running_crc = kCrcStart;
  rc = run_method();
  if (target.file) {
    // Buffered bytes that cannot reach the disk are a failed write too.
    const bool closed = std::fclose(target.file) == 0;
    if (!closed && rc == kOk) rc = arj_fail(kWriteFailed);
  }
  // Clears the target so the engine state keeps no pointer to a file already closed.
  g.output_file.file = nullptr;
  g.output_file.write = nullptr;
  // A method's failure wins over the CRC test, which only means something for complete output.
  if (rc != kOk) return rc;
  if (~g.running_crc != g.header.data_crc) return arj_fail(kCrcMismatch);
  return kOk;
}

void make_extracted_name(char *out, int out_size) {
  const EngineState &g = engine();
  const std::size_t stored_length = std::strlen(g.entry_name);
  // For the stored name "DIR/A.TXT" (9 bytes), offset 4 gives "A.TXT"; offset 20 is clamped to 9
  // and gives an empty name.
  const std::size_t offset = g.header.name_offset <= stored_length ? g.header.name_offset : stored_length;
  copy_bounded(out, g.entry_name + offset, static_cast<std::size_t>(out_size), stored_length - offset);
}

}  // namespace arj
