// twpack extract: writes every entry into a folder. Each entry goes to a
// temporary file first and gets its own name only after its CRC passed, so a
// failed entry leaves nothing behind, and no existing file is overwritten
// unless the user says so. Folders below DIR are walked without following
// links (output_folder.h), so nothing is written outside DIR whatever DIR
// already holds.
#include <cstdio>
#include <ctime>

#include "arj/result_code.h"
#include "pack/dos_time.h"
#include "tools/archive_walk.h"
#include "tools/command_line.h"
#include "tools/command_usage.h"
#include "tools/commands.h"
#include "tools/entry_format.h"
#include "tools/entry_path.h"
#include "tools/output_folder.h"
#include "tools/staged_file.h"

namespace twpack {
namespace {

const char kExtractHelp[] =
    "Usage: twpack extract [-C DIR] [-f] [-q|-v] ARCHIVE\n"
    "\n"
    "Writes every entry of ARCHIVE (an archive file or an installer executable;\n"
    "\"-\" reads it from standard input) into DIR, each with the time stamp the\n"
    "archive gives it (read as local time, as the archive stores it). An entry\n"
    "is written under its own name only after its CRC-32\n"
    "passed; a failed or interrupted entry leaves no file. Nothing is written\n"
    "outside DIR: names that would leave it (\"..\" components, a drive prefix,\n"
    "a leading '/' or '\\') are refused, and so is an entry whose path passes\n"
    "through a symbolic link below DIR. Both '/' and '\\' separate folders.\n"
    "A name longer than 255 characters is refused (it would come back cut).\n"
    "\n"
    "  -C, --directory DIR   extract into DIR, created if missing (default: .)\n"
    "  -f, --force           replace existing files; a symbolic link at an\n"
    "                        entry's own name is replaced by the file, and what\n"
    "                        it pointed to is left as it was\n"
    "  -q, --quiet           print only the entries that failed\n"
    "  -v, --verbose         print each file's size and time stamp too\n"
    "  -h, --help            show this help\n"
    "\n"
    "Exit status: 0 when every entry was extracted, 1 when one failed or was\n"
    "refused or the archive is damaged, 2 for a usage error.\n";

// Passes each decoded chunk to the staged file and counts it on the progress line; a false return
// from the staged file's write is handed back to the walker.
class FileSink : public arj::EntrySink {
 public:
  FileSink(StagedFile &file, ProgressLine &progress) : file_(file), progress_(progress) {}
  bool write(const unsigned char *data, std::size_t length) override {
    progress_.add_bytes(length);
    return file_.write(data, length);
  }

 private:
  StagedFile &file_;
  ProgressLine &progress_;
};

// Each entry runs through start_entry, which picks and checks the target and creates a staged
// file, then the sink, then finish_entry, which commits or discards. `folder_`, `file_name_` and
// `staged_` are reused, so finish_entry depends on the values set by the start_entry that returned
// the sink.
class ExtractHandler : public EntryHandler {
 public:
  ExtractHandler(ProgressLine &progress, std::string archive_path, const OutputFolder &root, bool force,
                 Verbosity verbosity)
      : EntryHandler(progress),
        archive_path_(std::move(archive_path)),
        root_(root),
        force_(force),
        verbosity_(verbosity),
        sink_(staged_, progress) {}

 protected:
  // Returning nullptr skips the entry after it has been counted and reported as refused.
  arj::EntrySink *start_entry(const arj::EntryInfo &info) override {
    EntryPath entry_path;
    std::string reason;
    // Splits the stored name into its folders and a file name; names that would leave the root
    // fail here with the reason.
    if (!make_entry_path(info.name, entry_path, reason)) {
      refuse(info, "refused, it would land outside " + root_.path() + ": " + reason);
      return nullptr;
    }
    std::vector<std::string> parts = entry_path.folders;
    parts.push_back(entry_path.file_name);
    // Every folder part and the file name itself go through name_problem, so one bad component
    // refuses the whole entry.
    for (const std::string &part : parts) {
      const std::string problem = OutputFolder::name_problem(part);
      if (!problem.empty()) {
        refuse(info, "refused, " + problem);
        return nullptr;
      }
    }
    std::string error;
    // `folder_` becomes the entry's folder below the root; on failure nothing is created for the
    // entry.
    if (!root_.descend(entry_path.folders, folder_, error)) {
      refuse(info, "refused, " + error);
      return nullptr;
    }
    file_name_ = entry_path.file_name;
    const std::string target = folder_.path_of(file_name_);
    switch (folder_.kind_of(file_name_)) {
      case OutputFolder::Kind::kMissing:
        break;
      case OutputFolder::Kind::kFolder:
        refuse(info, "a folder of that name exists at " + target);
        return nullptr;
      case OutputFolder::Kind::kOther:
        refuse(info, target + " exists and is not a file");
        return nullptr;
      case OutputFolder::Kind::kFile:
      // A link at the target is handled like a file: replaced only with -f.
      case OutputFolder::Kind::kLink:
        if (!force_) {
          refuse(info, target + " exists (use -f to overwrite)");
          return nullptr;
        }
        // Even with -f an entry may not replace the archive being read, e.g. when extracting into
        // the archive's own folder and an entry has the archive's name.
        if (folder_.is_same_file(file_name_, archive_path_)) {
          refuse(info, "refused, it would replace the archive being read (" + target + ")");
          return nullptr;
        }
        break;
    }
    // The staged file lives in the entry's own folder, so the commit below only has to rename it
    // within that folder.
    if (!staged_.create(folder_, error)) {
      refuse(info, error);
      return nullptr;
    }
    return &sink_;
  }

  void finish_entry(const arj::EntryInfo &info, int result) override {
    const std::string target = folder_.path_of(file_name_);
    if (result != arj::kOk) {
      // The bytes of a failed entry are dropped: they are known to be wrong.
      const std::string write_error = staged_.write_error();
      staged_.discard();
      // A write error in the staged file is reported in place of the result's description.
      report_failure(info, write_error.empty() ? result_description(result)
                                               : "cannot write " + target + ": " + write_error);
      return;
    }
    // The file keeps the time the archive gives it, as far as the stored
    // fields are a date and the system takes it.
    std::time_t modified = 0;
    // `timed` is false when the stored fields are no date, in which case set_modified is not
    // tried, or when setting the time fails; the file then keeps its time of writing, and -v says
    // so.
    const bool timed = pack::local_time_from_dos(info.modified_time, modified) && staged_.set_modified(modified);
    std::string error;
    // `force_` lets the commit replace the existing file or link that start_entry allowed.
    if (!staged_.commit(file_name_, force_, error)) {
      count_failure();
      report_failure(info, target + ": " + error);
      return;
    }
    progress().clear();
    // With -q only failures are printed.
    if (verbosity_ == Verbosity::kQuiet) return;
    std::printf("OK      %s", printable_name(target).c_str());
    if (verbosity_ == Verbosity::kVerbose) {
      std::printf("  (%lu bytes, %s)", static_cast<unsigned long>(info.original_size),
                  timed ? dos_time_text(info.modified_time).c_str() : "time of writing: no usable time stamp");
    }
    std::printf("\n");
  }

  void refuse_entry(const arj::EntryInfo &info, const std::string &reason) override { report_failure(info, reason); }

 private:
  // An entry that is not extracted at all.
  void refuse(const arj::EntryInfo &info, const std::string &problem) {
    count_failure();
    report_failure(info, problem);
  }

  void report_failure(const arj::EntryInfo &info, const std::string &problem) {
    // Clears the progress line, puts a FAILED line on stdout and the details on stderr with the
    // entry's number; the problem text passes through printable_name too.
    progress().clear();
    const std::string name = printable_name(info.name);
    std::printf("FAILED  %s\n", name.c_str());
    print_error(archive_path_, "entry " + std::to_string(info.number) + " \"" + name + "\": " + printable_name(problem));
  }

  std::string archive_path_;
  const OutputFolder &root_;
  bool force_;
  Verbosity verbosity_;
  StagedFile staged_;
  FileSink sink_;
  OutputFolder folder_;    // the current entry's folder
  std::string file_name_;  // the current entry's name in it
};

}  // namespace

// Opens the archive, then the target folder, walks every entry through ExtractHandler and returns
// kExitFailed when the walk failed or any entry failed.
int cmd_extract(int argc, char **argv) {
  const ParsedArgs args = parse_args(argc, argv, {{'C', "directory", true}, {'f', "force", false}});
  if (args.help) return print_help(kExtractHelp);
  if (!args.error.empty()) return usage_error("extract", args.error);
  if (args.operands.size() != 1) {
    return usage_error("extract", args.operands.empty() ? "no archive given" : "give one archive");
  }
  // Without -C the entries go into the current folder; an empty -C value is a usage error.
  std::string folder = ".";
  if (args.has("directory")) {
    folder = args.options.at("directory");
    if (folder.empty()) return usage_error("extract", "the folder given with -C is empty");
  }

  ArchiveInput input;
  std::string error;
  // The operand "-" reads the archive from standard input, as the help states.
  if (!open_archive_operand(args.operands[0], input, error)) {
    print_error(args.operands[0], error);
    return kExitFailed;
  }

  OutputFolder root;
  // true asks for the folder to be created when missing, as -C promises.
  if (!OutputFolder::open(folder, true, root, error)) {
    print_error(folder, error);
    return kExitFailed;
  }

  ProgressLine progress = ProgressLine::for_stderr(args.verbosity != Verbosity::kQuiet);
  // `input.path` serves both for messages and for the check against overwriting the archive.
  ExtractHandler handler(progress, input.path, root, args.has("force"), args.verbosity);
  const WalkOutcome outcome = run_walk(input, handler, progress);

  const int entries = handler.entries();
  // With 5 entries and 1 failure this prints "4 of 5 entries extracted".
  const int extracted = entries - handler.failures();
  if (args.verbosity != Verbosity::kQuiet) {
    std::printf("%d of %d %s extracted into %s\n", extracted, entries, entries == 1 ? "entry" : "entries",
                folder.c_str());
  }
  // stdout is flushed so the summary comes before the error lines on stderr.
  std::fflush(stdout);

  // Prints what ended the walk early, if anything, and says whether it did.
  const bool walk_failed = report_walk_failure(input, outcome);
  if (handler.failures() > 0) {
    print_error(input.path, std::to_string(handler.failures()) + " of " + std::to_string(entries) +
                                (entries == 1 ? " entry" : " entries") + " not extracted");
  }
  return walk_failed || handler.failures() > 0 ? kExitFailed : kExitOk;
}

}  // namespace twpack
