#include "arj/arj_engine.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "arj/engine_state.h"
#include "arj/engine_streams.h"
#include "arj/entry_driver.h"
#include "arj/walk_resume.h"

static_assert(arj::kArchivePathSize == kArjMaxArchivePath + 1, "the archive path limit callers plan with");
static_assert(arj::kOutputPathSize == kArjMaxOutputPath + 1, "the output path limit callers plan with");

namespace arj {
namespace {

// More entries than a 16-bit count holds must not wrap to a small count that
// would have the caller extract part of the archive as if it were all.
constexpr std::int32_t kMaxCount = std::numeric_limits<std::int16_t>::max();

int count_entry_headers() {
  EngineState &g = engine();
  // Any remembered entry is at or before the end.
  const ResultCode rc = walk_start(std::numeric_limits<std::int32_t>::max());
  if (rc != kOk) return rc;
  // A damaged or truncated entry header ends the count without a code.
  while (walk_to_next_entry()) {
  }
  return g.entries_seen > kMaxCount ? kTooManyEntries : g.entries_seen;
}

ResultCode extract_selected() {
  EngineState &g = engine();
  make_extracted_name(g.extracted_name, static_cast<int>(sizeof g.extracted_name));
  const char *target = g.output_path[0] != '\0' ? g.output_path : g.extracted_name;
  const OutputTarget no_target = {nullptr, nullptr, nullptr};
  return extract_entry(no_target, target);
}

ResultCode select_and_extract(int entry_number) {
  EngineState &g = engine();
  const ResultCode rc = walk_start(entry_number);
  if (rc != kOk) return rc;
  // The walk may stand at the entry already: asked for again, it is not skipped.
  while (g.entries_seen == 0 || g.entries_seen != entry_number) {
    if (!walk_to_next_entry()) return kNoSuchEntry;
  }
  return extract_selected();
}

int as_result(int value) { return static_cast<std::int16_t>(value); }

}  // namespace
}  // namespace arj

extern "C" int arj_count_entries(const char *archive_path) {
  using namespace arj;
  if (!engine_start()) return kOutOfMemory;
  const OperationScope operation;
  if (!set_archive_path(archive_path)) return arj_fail(kCannotOpen);
  return as_result(count_entry_headers());
}

extern "C" int arj_extract_entry(const char *archive_path, int entry_number, const char *output_path,
                                 char *name_out) {
  using namespace arj;
  if (!engine_start()) {
    if (name_out) name_out[0] = '\0';
    return kOutOfMemory;
  }
  EngineState &g = engine();
  const OperationScope operation;
  g.extracted_name[0] = '\0';
  ResultCode result = kCannotOpen;
  // Paths too long for the engine's buffers fail rather than being cut to a
  // different path.
  const bool output_fits = !output_path || std::strlen(output_path) < sizeof g.output_path;
  if (set_archive_path(archive_path) && output_fits) {
    const char *out = output_path ? output_path : "";
    std::memcpy(g.output_path, out, std::strlen(out) + 1);
    result = select_and_extract(entry_number);
  } else {
    arj_fail(kCannotOpen);
  }
  if (name_out) std::memcpy(name_out, g.extracted_name, std::strlen(g.extracted_name) + 1);
  return as_result(result);
}
