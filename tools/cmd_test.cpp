// twpack test: unpacks every entry to nowhere and checks its CRC.
#include <cstdio>

#include "arj/result_code.h"
#include "tools/archive_walk.h"
#include "tools/command_line.h"
#include "tools/command_usage.h"
#include "tools/commands.h"
#include "tools/entry_format.h"

namespace twpack {
namespace {

// print_help prints this for -h or --help, which cmd_test checks before any usage error.
const char kTestHelp[] =
    "Usage: twpack test [-q|-v] ARCHIVE\n"
    "\n"
    "Unpacks every entry of ARCHIVE (an archive file or an installer executable;\n"
    "\"-\" reads it from standard input) without writing it anywhere and checks\n"
    "its CRC-32. Prints each entry's name with OK or the reason it failed; the\n"
    "other entries are tested anyway.\n"
    "\n"
    "  -q, --quiet   print only the entries that failed\n"
    "  -v, --verbose print each entry's size, method and CRC-32 too\n"
    "  -h, --help    show this help\n"
    "\n"
    "Exit status: 0 when every entry passed, 1 when one failed or the archive is\n"
    "damaged, 2 for a usage error.\n";

// Feeds every entry into one shared CheckingSink and prints a line for each entry as the walk
// reports it.
class TestHandler : public EntryHandler {
 public:
  TestHandler(ProgressLine &progress, Verbosity verbosity)
      : EntryHandler(progress), verbosity_(verbosity), sink_(progress) {}

 protected:
  // Every entry gets the same sink_, whatever its info.
  arj::EntrySink *start_entry(const arj::EntryInfo &) override { return &sink_; }
  // Clearing the progress line first keeps the entry's line from being printed over it.
  void finish_entry(const arj::EntryInfo &info, int result) override {
    progress().clear();
    if (result == arj::kOk) {
      if (verbosity_ == Verbosity::kQuiet) return;
      std::printf("OK      %s%s\n", printable_name(info.name).c_str(),
                  verbosity_ == Verbosity::kVerbose ? entry_details(info).c_str() : "");
    } else {
      std::printf("FAILED  %s: %s\n", printable_name(info.name).c_str(), result_description(result).c_str());
    }
  }
  // An entry refused before unpacking prints FAILED with the given reason in place of a result
  // description.
  void refuse_entry(const arj::EntryInfo &info, const std::string &reason) override {
    progress().clear();
    std::printf("FAILED  %s: %s\n", printable_name(info.name).c_str(), reason.c_str());
  }

 private:
  Verbosity verbosity_;
  CheckingSink sink_;
};

}  // namespace

int cmd_test(int argc, char **argv) {
  // No command-specific options are given, so only -h, -q and -v are known. Help wins over an
  // error only if it comes first, because parse_args stops at the first bad argument: "-h --x"
  // shows help, while "--x -h" is a usage error.
  const ParsedArgs args = parse_args(argc, argv, {});
  if (args.help) return print_help(kTestHelp);
  if (!args.error.empty()) return usage_error("test", args.error);
  if (args.operands.size() != 1) return usage_error("test", args.operands.empty() ? "no archive given" : "give one archive");

  ArchiveInput input;
  std::string error;
  if (!open_archive_operand(args.operands[0], input, error)) {
    print_error(args.operands[0], error);
    return kExitFailed;
  }

  // The flag is false only under -q.
  ProgressLine progress = ProgressLine::for_stderr(args.verbosity != Verbosity::kQuiet);
  TestHandler handler(progress, args.verbosity);
  const WalkOutcome outcome = run_walk(input, handler, progress);

  const int entries = handler.entries();
  if (args.verbosity != Verbosity::kQuiet) {
    std::printf("%d %s tested, %d failed\n", entries, entries == 1 ? "entry" : "entries", handler.failures());
  }
  // Flushing stdout before the stderr reports keeps the summary ahead of them when both streams go
  // to one place.
  std::fflush(stdout);

  // The walk's failure is reported even when entries failed too; either one makes the exit status
  // kExitFailed.
  const bool walk_failed = report_walk_failure(input, outcome);
  if (handler.failures() > 0) {
    print_error(input.path, std::to_string(handler.failures()) + " of " + std::to_string(entries) +
                                (entries == 1 ? " entry" : " entries") + " failed the test");
  }
  return walk_failed || handler.failures() > 0 ? kExitFailed : kExitOk;
}

}  // namespace twpack
