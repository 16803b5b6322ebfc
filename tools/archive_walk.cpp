/*
 * Drives the archive walk for the reading commands. When the progress line is shown, run_walk
 * first makes a headers-only pass with TotalsVisitor to size it, then walks again with the
 * command's EntryHandler and closes the handler with finish_walk. EntryHandler counts entries and
 * sizes, refuses names too long to come back whole, and asks the command for a sink for each
 * entry. It also remembers an entry whose data is being read, so a walk cut short still reports
 * that entry. The final result code becomes text with the count of good entries and is printed as
 * "twpack: PATH: MESSAGE".
 */
#include "tools/archive_walk.h"

#include <cstdio>

#include "arj/result_code.h"
#include "tools/entry_format.h"

namespace twpack {
namespace {

// The first, headers-only walk that sizes the progress line.
class TotalsVisitor : public arj::EntryVisitor {
 public:
  bool on_entry(const arj::EntryInfo &info, arj::EntryAction &) override {
    ++entries;
    bytes += info.original_size;
    return true;
  }
  void on_entry_done(const arj::EntryInfo &, int) override {}

  int entries = 0;
  std::uint64_t bytes = 0;
};

// The most characters of a name handed back; the buffer holds a NUL too.
constexpr std::size_t kHandedBackNameLimit = 255;

}  // namespace

std::string unusable_entry_name(const arj::EntryInfo &info) {
  const std::size_t stored = info.stored_name.size();
  // Only the characters after name_offset count; e.g. a 300-byte stored name with name_offset 10
  // leaves 290 and is refused.
  if (stored > info.name_offset && stored - info.name_offset > kHandedBackNameLimit) {
    return "refused, its name is longer than 255 characters: it comes back cut and would be written under "
           "another name";
  }
  return "";
}

bool EntryHandler::on_entry(const arj::EntryInfo &info, arj::EntryAction &action) {
  ++entries_;
  original_total_ += info.original_size;
  packed_total_ += info.packed_size;
  progress_.begin_entry(info.number, printable_name(info.name));
  const std::string unusable = unusable_entry_name(info);
  if (!unusable.empty()) {
    ++failures_;
    refuse_entry(info, unusable);
    // A refused entry gets no sink and is never made pending, so finish_entry never hears of it.
    action.sink = nullptr;
    return true;
  }
  action.sink = start_entry(info);
  if (action.sink != nullptr) {
    // The entry is kept until on_entry_done; if the walk ends first, finish_walk reports it.
    pending_ = info;
    has_pending_ = true;
  }
  return true;
}

void EntryHandler::on_entry_done(const arj::EntryInfo &info, int result) {
  has_pending_ = false;
  if (result != arj::kOk) ++failures_;
  finish_entry(info, result);
}

void EntryHandler::finish_walk(int walk_result) {
  if (!has_pending_) return;
  has_pending_ = false;
  // A walk that ended with kOk while an entry was still pending is reported to that entry as a
  // truncated archive.
  const int result = walk_result != arj::kOk ? walk_result : arj::kArchiveTruncated;
  ++failures_;
  finish_entry(pending_, result);
}

WalkOutcome run_walk(const ArchiveInput &input, EntryHandler &handler, ProgressLine &progress) {
  if (progress.enabled()) {
    TotalsVisitor totals;
    // The result of this first pass is ignored; the second walk reports any problem.
    arj::walk_archive(input.file.c_str(), input.start_offset, totals, nullptr);
    progress.set_totals(totals.entries, totals.bytes);
  }
  WalkOutcome outcome;
  outcome.result = arj::walk_archive(input.file.c_str(), input.start_offset, handler, &outcome.entries_seen);
  handler.finish_walk(outcome.result);
  progress.clear();
  return outcome;
}

std::string walk_failure_text(const WalkOutcome &outcome) {
  if (outcome.result == arj::kOk) return "";
  std::string message = result_description(outcome.result);
  if (outcome.entries_seen > 0) {
    message += ", after " + std::to_string(outcome.entries_seen) + " good " +
               (outcome.entries_seen == 1 ? "entry" : "entries");
  }
  return message;
}

bool report_walk_failure(const ArchiveInput &input, const WalkOutcome &outcome) {
  if (outcome.result == arj::kOk) return false;
  print_error(input.path, walk_failure_text(outcome));
  return true;
}

void print_error(const std::string &path, const std::string &message) {
  // stdout is flushed first, so when both streams go to one terminal the error appears after what
  // was already printed.
  std::fflush(stdout);
  std::fprintf(stderr, "twpack: %s: %s\n", path.c_str(), message.c_str());
}

}  // namespace twpack
