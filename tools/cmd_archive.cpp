// twpack archive: makes an archive from files and folders, each file an entry
// under its plain name, written under a temporary name and moved into place
// only when complete.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pack/compression_level.h"
#include "pack/file_archiver.h"
#include "tools/archive_walk.h"
#include "tools/command_line.h"
#include "tools/command_usage.h"
#include "tools/commands.h"
#include "tools/console_stream.h"
#include "tools/output_folder.h"
#include "tools/own_inputs.h"
#include "tools/pack_progress.h"
#include "tools/progress_line.h"
#include "tools/staged_file.h"
#include "tools/time_option.h"

namespace twpack {
namespace {

const char kArchiveHelp[] =
    "Usage: twpack archive -o OUT.arj [-l LEVEL] [--method 0|1|4] [--mtime TIME]\n"
    "                      [-q|-v] PATH...\n"
    "\n"
    "Makes the archive OUT.arj from the files named and from the files directly\n"
    "inside the folders named (a folder within a folder is refused). Each file\n"
    "becomes an entry under its own plain name, which must be one Windows can\n"
    "hold (no < > : \" / \\ | ? *, control codes or bytes above 127, no trailing\n"
    "dot or blank, no device name such as CON or nul.txt); names that differ\n"
    "only in letter case are refused, as they would overwrite each other on\n"
    "extraction.\n"
    "An entry is stored unpacked when packing does not make it smaller. Entries\n"
    "follow in the order of the PATHs, a folder's files sorted by name.\n"
    "\n"
    "  -o, --output OUT.arj   the archive to write (replaced if it exists; never\n"
    "                         one of the inputs, but an earlier OUT.arj in a folder\n"
    "                         named is left out and replaced); \"-\" writes it to\n"
    "                         standard output (not a terminal)\n"
    "  -l, --level LEVEL      1 (fastest) to 9 (smallest); also -1 to -9; default 5\n"
    "  -m, --method M         1 (default), 4 (faster to unpack, larger), 0 (store)\n"
    "  --mtime TIME           reproducible output: no file time later than TIME, the\n"
    "                         archive's own time TIME, all in UTC; TIME is seconds\n"
    "                         since 1970 (also @SECONDS) or a UTC date\n"
    "                         YYYY-MM-DD[THH:MM:SS]. Without it SOURCE_DATE_EPOCH,\n"
    "                         when set, does the same\n"
    "  -q, --quiet            print nothing but errors\n"
    "  -v, --verbose          print each entry with its sizes and method\n"
    "  -h, --help             show this help\n"
    "\n"
    "Exit status: 0 when the archive was written, 1 when it was not, 2 for a\n"
    "usage error.\n";

// Standard output, for "-o -".
class StdoutSink : public pack::ByteSink {
 public:
  // Succeeds only when every byte was written.
  bool write(const std::uint8_t *data, std::size_t length) override {
    return std::fwrite(data, 1, length, stdout) == length;
  }
};

class StagedSink : public pack::ByteSink {
 public:
  // Passes the archive's bytes to the staged file, whose write failures are read back later
  // through write_error().
  explicit StagedSink(StagedFile &file) : file_(file) {}
  bool write(const std::uint8_t *data, std::size_t length) override { return file_.write(data, length); }

 private:
  StagedFile &file_;
};

// "-5" is "--level=5".
std::vector<std::string> expand_level_shorthand(int argc, char **argv) {
  // Each two-character argument made of '-' and a digit becomes "--level=" plus that digit, e.g.
  // "-9" becomes "--level=9", and "-0" becomes "--level=0" for the range check to refuse.
  // Everything from "--" on, "--" included, is copied unchanged, so a file named "-5" can still be
  // given.
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      for (; i < argc; ++i) args.push_back(argv[i]);
      break;
    }
    if (a.size() == 2 && a[0] == '-' && a[1] >= '0' && a[1] <= '9') {
      args.push_back("--level=" + a.substr(1));
    } else {
      args.push_back(a);
    }
  }
  return args;
}

bool parse_number(const std::string &text, int low, int high, int &value) {
  // At most two digits, so atoi cannot overflow. With levels 1 to 9, "10" parses but fails the
  // range check, while "5x" and "" are refused before conversion.
  if (text.empty() || text.size() > 2) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  value = std::atoi(text.c_str());
  return value >= low && value <= high;
}

}  // namespace

int cmd_archive(int argc, char **argv) {
  // The shorthand is expanded before parsing, so parse_args sees only the long form. pointers
  // points into expanded, which stays alive for the rest of the function.
  std::vector<std::string> expanded = expand_level_shorthand(argc, argv);
  std::vector<char *> pointers;
  for (std::string &a : expanded) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const ParsedArgs args = parse_args(static_cast<int>(expanded.size()), pointers.data(),
                                     {{'o', "output", true}, {'l', "level", true}, {'m', "method", true},
                                      kMtimeRule});
  if (args.help) return print_help(kArchiveHelp);
  if (!args.error.empty()) return usage_error("archive", args.error);
  // An empty -o value counts as no output.
  if (!args.has("output") || args.options.at("output").empty()) return usage_error("archive", "no output given (-o OUT.arj)");
  if (args.operands.empty()) return usage_error("archive", "no files or folders given");
  int level = pack::kDefaultLevel;
  if (args.has("level") && !parse_number(args.options.at("level"), pack::kMinLevel, pack::kMaxLevel, level)) {
    return usage_error("archive", "level must be 1 to 9, not '" + args.options.at("level") + "'");
  }
  int method = 1;
  if (args.has("method")) {
    const std::string &m = args.options.at("method");
    if (m != "0" && m != "1" && m != "4") return usage_error("archive", "method must be 0, 1 or 4, not '" + m + "'");
    // m is one of "0", "1" or "4", so its first character gives the method number.
    method = m[0] - '0';
  }
  const std::string output = args.options.at("output");
  const bool to_stdout = output == kStandardStreamName;
  // Writing the binary archive to a terminal is refused as a usage error.
  if (to_stdout && is_terminal(stdout)) {
    return usage_error("archive", "standard output is a terminal; redirect it, or give a file with -o");
  }
  // A path such as "out/" has an empty file name and so names no file to write.
  if (!to_stdout && std::filesystem::path(output).filename().empty()) {
    return usage_error("archive", "the output '" + output + "' names no file");
  }
  pack::TimeStamps times;
  std::string time_error;
  if (!time_stamps_from(args, times, time_error)) return usage_error("archive", time_error);

  std::vector<pack::InputFile> files;
  std::string failed_path;
  std::string error;
  // The inputs are collected before any output is opened, so a bad input returns before anything
  // is written.
  if (!pack::collect_input_files(args.operands, files, failed_path, error)) {
    print_error(failed_path, error);
    return kExitFailed;
  }
  // An earlier archive of this name in an input folder is not packed into
  // the new one; any other input is never replaced by the output.
  const std::string replaced =
      to_stdout ? "" : guard_inputs(args.operands, files, output, OutputKind::kArchive, failed_path);
  if (!replaced.empty()) {
    print_error(failed_path, replaced);
    return kExitFailed;
  }
  // Any problem with the collected files as a set is reported under the path it names, before
  // anything is written.
  const std::string problem = pack::input_files_problem(files, failed_path);
  if (!problem.empty()) {
    print_error(failed_path, problem);
    return kExitFailed;
  }

  // The totals come from the input files' sizes up front, so no first pass is needed as it is when
  // reading.
  ProgressLine progress = ProgressLine::for_stderr(args.verbosity != Verbosity::kQuiet);
  std::uint64_t total = 0;
  for (const pack::InputFile &f : files) total += f.size;
  progress.set_totals(static_cast<int>(files.size()), total);
  // What is said goes to stderr when the archive itself goes to stdout.
  std::FILE *const report = to_stdout ? stderr : stdout;
  // Verbose per-entry lines go to the report stream; null turns them off.
  ProgressObserver observer(progress, args.verbosity == Verbosity::kVerbose ? report : nullptr);

  if (to_stdout) {
    // Binary mode keeps stdout from altering the archive's bytes on platforms that translate line
    // ends.
    use_binary_mode(stdout);
    StdoutSink sink;
    // The flush is part of success, so a write error still buffered in stdout fails the run.
    const bool written =
        pack::archive_files(files, sink, "", method, level, times, &observer, failed_path, error) &&
        std::fflush(stdout) == 0;
    progress.clear();
    if (!written) {
      // Without a failing input path the message names standard output, and without an error text
      // a general one is used.
      print_error(failed_path.empty() ? "(standard output)" : failed_path,
                  error.empty() ? "cannot write the archive" : error);
      return kExitFailed;
    }
    if (args.verbosity != Verbosity::kQuiet) std::fprintf(report, "(standard output): %zu entries\n", files.size());
    return kExitOk;
  }

  const std::filesystem::path out_path(output);
  // A bare file name has no parent path, so the folder is the current one, ".".
  const std::string folder = out_path.has_parent_path() ? out_path.parent_path().string() : ".";
  OutputFolder out_folder;
  if (!OutputFolder::open(folder, false, out_folder, error)) {
    print_error(folder, error);
    return kExitFailed;
  }
  StagedFile staged;
  // The staged file lives in the output folder itself, so commit can give the finished file its
  // name there; every return before commit leaves any earlier OUT.arj as it was.
  if (!staged.create(out_folder, error)) {
    print_error(output, error);
    return kExitFailed;
  }
  StagedSink sink(staged);
  // The archive is given the output's file name without its folder.
  const bool written = pack::archive_files(files, sink, out_path.filename().string(), method, level, times,
                                           &observer, failed_path, error);
  progress.clear();
  if (!written) {
    // A failed write of the archive says what the system said.
    if (failed_path.empty() && !staged.write_error().empty()) error += ": " + staged.write_error();
    print_error(failed_path.empty() ? output : failed_path, error);
    return kExitFailed;
  }
  if (!staged.commit(out_path.filename().string(), true, error)) {
    print_error(output, error);
    return kExitFailed;
  }
  // Only here does the summary go to stdout, since stdout is not carrying the archive.
  if (args.verbosity != Verbosity::kQuiet) std::printf("%s: %zu entries\n", output.c_str(), files.size());
  return kExitOk;
}

}  // namespace twpack
