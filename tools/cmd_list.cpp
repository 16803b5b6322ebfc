// twpack list: every entry with its fields and, unless asked not to, the
// result of unpacking it to nowhere, as a table, tab-separated values or JSON.
#include <cstdio>
#include <memory>

#include "arj/result_code.h"
#include "tools/archive_walk.h"
#include "tools/command_line.h"
#include "tools/command_usage.h"
#include "tools/commands.h"
#include "tools/entry_format.h"
#include "tools/listing.h"

namespace twpack {
namespace {

const char kListHelp[] =
    "Usage: twpack list [--quick] [--format=table|tsv|json] [-q|-v] ARCHIVE\n"
    "\n"
    "Lists the entries of ARCHIVE, an archive file or an installer executable\n"
    "(\"-\" reads it from standard input): original and packed size, ratio,\n"
    "method, time stamp, CRC-32, result and name. Each entry is unpacked to\n"
    "nowhere and its CRC checked, so the result says whether it would extract.\n"
    "\n"
    "  --quick               read the headers only; results show as not checked\n"
    "  --format=FORMAT       table (default), for people; tsv, tab-separated\n"
    "                        values with a line of column names; json, one object\n"
    "                        with the archive, its entries, the totals and the\n"
    "                        error that ended the walk (or null). Both give every\n"
    "                        field: times in UTC as ISO 8601 (YYYY-MM-DDTHH:MM:SSZ,\n"
    "                        the stored local time read in this machine's zone,\n"
    "                        as extract sets it; null or empty when the stored time\n"
    "                        is no date), sizes, method, CRC-32 in hex, host,\n"
    "                        versions, type, and the result with its code and\n"
    "                        problem. In tsv, tab, line feed, carriage return and\n"
    "                        backslash in a name are written \\t, \\n, \\r, \\\\.\n"
    "  -q, --quiet           table: entry lines only, no headings and totals\n"
    "  -v, --verbose         table: also the host system, archiver and needed\n"
    "                        versions, and the type of each entry\n"
    "  -h, --help            show this help\n"
    "\n"
    "Exit status: 0 when every entry passed, 1 when one failed or the archive is\n"
    "damaged, 2 for a usage error.\n";

// With checking, each entry is decoded into a checking sink and listed in finish_entry with its
// result; with --quick it is listed in start_entry and not decoded.
class ListHandler : public EntryHandler {
 public:
  ListHandler(ProgressLine &progress, Listing &listing, bool check)
      : EntryHandler(progress), listing_(listing), check_(check), sink_(progress) {}

 protected:
  arj::EntrySink *start_entry(const arj::EntryInfo &info) override {
    if (check_) return &sink_;
    // A default ListedResult is the "not checked" result the help describes for --quick.
    show(info, ListedResult{});
    return nullptr;
  }
  void finish_entry(const arj::EntryInfo &info, int result) override {
    ListedResult listed;
    listed.kind = result == arj::kOk ? ListedResult::Kind::kOk : ListedResult::Kind::kFailed;
    // Only a failed result carries a code and a description.
    if (result != arj::kOk) {
      listed.code = result;
      listed.problem = result_description(result);
    }
    show(info, listed);
  }
  void refuse_entry(const arj::EntryInfo &info, const std::string &reason) override {
    // A refusal comes from the walker and carries no result code, hence 0 with the reason as the
    // problem.
    show(info, ListedResult{ListedResult::Kind::kFailed, 0, reason});
  }

 private:
  void show(const arj::EntryInfo &info, const ListedResult &result) {
    // The progress line is cleared before each listed entry so the two do not mix.
    progress().clear();
    listing_.entry(info, result);
  }

  Listing &listing_;
  bool check_;
  CheckingSink sink_;
};

}  // namespace

// The format is resolved before the archive is opened, so a bad --format is a usage error even for
// an unreadable archive; the listing gets begin, one entry call per entry, then end with the
// totals.
int cmd_list(int argc, char **argv) {
  const ParsedArgs args = parse_args(argc, argv, {{0, "quick", false}, {0, "format", true}});
  if (args.help) return print_help(kListHelp);
  if (!args.error.empty()) return usage_error("list", args.error);
  if (args.operands.size() != 1) return usage_error("list", args.operands.empty() ? "no archive given" : "give one archive");
  const std::string format = args.has("format") ? args.options.at("format") : "table";
  // make_listing returns null for a format it does not know, which is reported as a usage error.
  const std::unique_ptr<Listing> listing = make_listing(format, args.verbosity);
  if (!listing) return usage_error("list", "format must be table, tsv or json, not '" + format + "'");

  ArchiveInput input;
  std::string error;
  if (!open_archive_operand(args.operands[0], input, error)) {
    print_error(args.operands[0], error);
    return kExitFailed;
  }

  listing->begin(input);
  ProgressLine progress = ProgressLine::for_stderr(args.verbosity != Verbosity::kQuiet);
  const bool check = !args.has("quick");
  ListHandler handler(progress, *listing, check);
  const WalkOutcome outcome = run_walk(input, handler, progress);

  ListingTotals totals;
  totals.entries = handler.entries();
  totals.failures = handler.failures();
  // Under --quick the totals record that the entries were not checked.
  totals.checked = check;
  totals.original = handler.original_total();
  totals.packed = handler.packed_total();
  // The text of what ended the walk goes into the listing itself, e.g. the JSON's error field,
  // besides the stderr report below.
  listing->end(totals, walk_failure_text(outcome));
  std::fflush(stdout);

  const bool walk_failed = report_walk_failure(input, outcome);
  if (handler.failures() > 0) {
    print_error(input.path, std::to_string(handler.failures()) + " of " + std::to_string(totals.entries) +
                                (totals.entries == 1 ? " entry" : " entries") + " failed");
  }
  // Exit 1 when the walk failed or any entry failed, including refused ones, otherwise 0.
  return walk_failed || handler.failures() > 0 ? kExitFailed : kExitOk;
}

}  // namespace twpack
