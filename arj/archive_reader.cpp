// The tools' walk over the engine. Kept apart from the entry points so that
// the installer stub, which links only those, does not carry std::string.
#include "arj/archive_reader.h"

#include "arj/engine_state.h"
#include "arj/engine_streams.h"
#include "arj/entry_driver.h"

namespace arj {
namespace {

bool sink_write(void *context, const unsigned char *data, std::size_t length) {
  return static_cast<EntrySink *>(context)->write(data, length);
}

EntryInfo describe_entry(int number, long long header_offset) {
  const EngineState &g = engine();
  EntryInfo info;
  static_cast<EntryHeader &>(info) = g.header;
  info.number = number;
  info.stored_name = g.entry_name;
  char name[kExtractedNameSize];
  make_extracted_name(name, static_cast<int>(sizeof name));
  info.name = name;
  info.header_offset = static_cast<long>(header_offset);
  info.data_offset = static_cast<long>(archive_tell());
  return info;
}

}  // namespace

int walk_archive(const char *path, long start_offset, EntryVisitor &visitor, int *entries_seen) {
  if (entries_seen) *entries_seen = 0;
  if (!engine_start()) return kOutOfMemory;
  EngineState &g = engine();
  const OperationScope operation;
  if (!set_archive_path(path)) return arj_fail(kCannotOpen);
  const ResultCode begun = walk_begin(start_offset);
  if (begun != kOk) return begun;
  for (;;) {
    const long long header_offset = archive_tell();
    const HeaderResult next = walk_next_entry();
    if (next.status == HeaderStatus::kNone) break;
    if (next.status == HeaderStatus::kFailed) return next.failure;
    ++g.entries_seen;
    if (entries_seen) *entries_seen = g.entries_seen;
    const EntryInfo info = describe_entry(g.entries_seen, header_offset);
    EntryAction action;
    if (!visitor.on_entry(info, action)) break;
    if (!action.sink) {
      skip_entry_data();
      continue;
    }
    const OutputTarget target = {nullptr, sink_write, action.sink};
    const ResultCode result = extract_entry(target, nullptr);
    visitor.on_entry_done(info, result);
    if (result == kArchiveTruncated) return kArchiveTruncated;  // the archive ended inside the data
    // After a failed entry the walk goes on with the header behind its data.
    archive_seek(static_cast<long long>(info.data_offset) + static_cast<long long>(info.packed_size));
  }
  return kOk;
}

}  // namespace arj
