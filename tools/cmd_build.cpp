// twpack build: makes an installer from a stub and a payload (a folder, an
// archive already made, or an installer whose archive is taken): the stub,
// the archive after it, the descriptor in the stub's MS-DOS header. Everything the stub could not install is refused
// before anything is written.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "pack/archive_index.h"
#include "pack/file_archiver.h"
#include "pack/installer_builder.h"
#include "tools/archive_input.h"
#include "tools/archive_walk.h"
#include "tools/command_line.h"
#include "tools/command_usage.h"
#include "tools/commands.h"
#include "tools/installed_stub.h"
#include "tools/output_folder.h"
#include "tools/own_inputs.h"
#include "tools/pack_progress.h"
#include "tools/progress_line.h"
#include "tools/staged_file.h"
#include "tools/time_option.h"

namespace twpack {
namespace {

const char kBuildHelp[] =
    "Usage: twpack build [--stub STUB.exe] [--mode standard|silent] [--werror]\n"
    "                    [--mtime TIME] [-q|-v] -o SETUP.exe PAYLOAD\n"
    "\n"
    "Makes the installer SETUP.exe: the stub, then the payload archive, with the\n"
    "archive's place and the run mode written into the stub's header. PAYLOAD is\n"
    "a folder whose files are packed into one archive, an archive, or an\n"
    "installer (its archive is taken: a standard installer can be rebuilt as a\n"
    "silent one).\n"
    "\n"
    "The installer extracts every entry into one flat staging folder on Windows,\n"
    "so each entry must be a file name Windows can hold. Refused, with the rule:\n"
    "  - a subfolder: move its files up into the payload folder, or pack the\n"
    "    subfolder into one file that the setup program unpacks;\n"
    "  - any of < > : \" / \\ | ? * and control codes; bytes above 127 (the\n"
    "    installer keeps 7 bits of each name character);\n"
    "  - a trailing dot or blank; a device name (CON, PRN, AUX, NUL, COM1-9,\n"
    "    LPT1-9, also with an extension, as in con.txt);\n"
    "  - two names equal when letter case is ignored; the installer's own files\n"
    "    TWDATA.ARJ, RPARA.DAT and NEWFILE.TMP;\n"
    "  - a name of more than 156 characters. The staging folder is the user's\n"
    "    temporary folder, \"TW\", up to four hex digits and a backslash, and with\n"
    "    the name it must fit in 259 characters. The longest temporary folders\n"
    "    met in practice have 83 characters (Windows XP: C:\\Documents and\n"
    "    Settings\\USER.DOMAIN\\Local Settings\\Temp\\; later systems at most 49);\n"
    "    planning for 96 leaves 259 - 96 - 7 = 156 for the name.\n"
    "Long names, blanks, several dots, + , ; = [ ] ' ( ) and mixed case are fine.\n"
    "Warned about: a name above 128 characters (it fails where the temporary\n"
    "folder is longer than 259 - 7 - its length), a payload without inst.exe,\n"
    "an empty payload.\n"
    "\n"
    "  --stub STUB.exe        the installer stub (unpack.exe) as linked, its\n"
    "                         descriptor still empty; other programs are refused.\n"
    "                         Default: the stub installed with twpack, in\n"
    "                         share/tarnwell-unpack/unpack.exe beside its bin/ folder\n"
    "  --mode standard|silent standard shows progress (default); silent shows\n"
    "                         nothing and waits for the setup program\n"
    "  --werror               refuse the build on any warning (for CI)\n"
    "  -o, --output SETUP.exe the installer to write (replaced if it exists; it\n"
    "                         may not be the stub or a payload file)\n"
    "  --mtime TIME           pack a folder reproducibly: no file time later than\n"
    "                         TIME, the archive's own time TIME, all in UTC; TIME is\n"
    "                         seconds since 1970 (also @SECONDS) or a UTC date\n"
    "                         YYYY-MM-DD[THH:MM:SS]. Without it SOURCE_DATE_EPOCH, when\n"
    "                         set, does the same\n"
    "  -q, --quiet            print nothing but errors and warnings\n"
    "  -v, --verbose          print the stub used and each entry packed from a folder\n"
    "  -h, --help             show this help\n"
    "\n"
    "Exit status: 0 when the installer was written, 1 when it was not, 2 for a\n"
    "usage error.\n";

// Flushes stdout first so the warning on stderr comes after any progress or listing text already
// printed; the line reads "twpack: PATH: warning: MESSAGE".
void print_warning(const std::string &path, const std::string &message) {
  std::fflush(stdout);
  std::fprintf(stderr, "twpack: %s: warning: %s\n", path.c_str(), message.c_str());
}

// Prints the report; true when nothing refuses the build. With `strict`
// (--werror) every warning refuses it too.
bool report_payload(const std::string &path, const pack::PayloadReport &report, bool strict) {
  for (const std::string &e : report.errors) print_error(path, e);
  for (const std::string &w : report.warnings) {
    if (strict) {
      print_error(path, w + " (refused with --werror)");
    } else {
      print_warning(path, w);
    }
  }
  return report.errors.empty() && (!strict || report.warnings.empty());
}

// Fills `archive` only on success, by swapping in the packed bytes at the end. The steps run in
// order: collect the files, keep the output out of them, check the names, check the inputs, then
// pack into memory with a progress line.
bool payload_from_folder(const std::string &folder, const std::string &output, bool strict,
                         const pack::TimeStamps &times, Verbosity verbosity, std::vector<std::uint8_t> &archive) {
  std::vector<pack::InputFile> files;
  std::string failed_path;
  std::string error;
  // On failure `failed_path` names what could not be taken, which may be the folder itself or
  // something inside it.
  if (!pack::collect_input_files({folder}, files, failed_path, error)) {
    std::error_code ec;
    // Only a failing path below the payload folder that is itself a folder gets the flat-folder
    // advice; the error_code keeps is_directory from throwing, and a stat failure counts as not a
    // folder.
    if (failed_path != folder && std::filesystem::is_directory(failed_path, ec)) {
      error = "is a folder, but the installer installs one flat folder: move its files up into " + folder +
              " (names must stay unique), or pack it into one file that the setup program unpacks";
    }
    print_error(failed_path, error);
    return false;
  }
  // An earlier installer written into the payload folder is not packed into
  // the next; no payload file is ever replaced by the output.
  const std::string replaced = guard_inputs({folder}, files, output, OutputKind::kInstaller, failed_path);
  // A non-empty result is the refusal text, with `failed_path` set to the file it concerns.
  if (!replaced.empty()) {
    print_error(failed_path, replaced);
    return false;
  }
  std::vector<std::string> names;
  for (const pack::InputFile &f : files) names.push_back(f.name);
  pack::PayloadReport report;
  // Names are checked as one set, so case-insensitive duplicates can be found; the report is
  // printed under the folder's path, not a file's.
  pack::check_payload_names(names, report);
  if (!report_payload(folder, report, strict)) return false;
  // Like guard_inputs, a non-empty result is the problem and `failed_path` says which file it is
  // about.
  const std::string problem = pack::input_files_problem(files, failed_path);
  if (!problem.empty()) {
    print_error(failed_path, problem);
    return false;
  }
  // The progress line stays off with -q; the totals are the file count and the sum of sizes in
  // bytes.
  ProgressLine progress = ProgressLine::for_stderr(verbosity != Verbosity::kQuiet);
  std::uint64_t total = 0;
  for (const pack::InputFile &f : files) total += f.size;
  progress.set_totals(static_cast<int>(files.size()), total);
  // Per-entry lines go to stdout only with -v; with nullptr the observer drives the progress line
  // alone.
  ProgressObserver observer(progress, verbosity == Verbosity::kVerbose ? stdout : nullptr);
  // The whole archive is built in memory, since it must be placed after the stub before anything
  // is written.
  pack::MemorySink sink;
  const bool ok = pack::archive_files(files, sink, pack::kStagedArchive, 1, pack::kDefaultLevel, times, &observer,
                                      failed_path, error);
  // Cleared before any error is printed, so the message does not share a line with the progress
  // text.
  progress.clear();
  if (!ok) {
    // An empty `failed_path` means the failure is not tied to one file, so the folder is named
    // instead.
    print_error(failed_path.empty() ? folder : failed_path, error);
    return false;
  }
  archive.swap(sink.bytes);
  return true;
}

// An archive, or an installer whose archive is taken.
bool payload_from_archive(const std::string &path, bool strict, std::vector<std::uint8_t> &archive) {
  ArchiveInput input;
  std::string error;
  // Sets `input.installer` and, for an installer, the descriptor whose archive offset is used
  // below.
  if (!open_archive_input(path, input, error)) {
    print_error(path, error);
    return false;
  }
  if (!pack::read_whole_file(path, archive, error)) {
    print_error(path, error);
    return false;
  }
  if (input.installer) {
    const std::size_t start = input.descriptor.archive_offset;
    // Drops everything before the archive: with an archive offset of 40960, the first 40960 bytes,
    // the old stub, go and the archive starts at index 0.
    archive.erase(archive.begin(), archive.begin() + static_cast<std::ptrdiff_t>(start));
  }
  std::vector<pack::IndexedEntry> entries;
  std::size_t length = 0;
  // Indexing proves the bytes parse as an archive; the message prefix tells whether the file
  // itself or an installer's embedded archive was unusable.
  if (!pack::index_archive(archive.data(), archive.size(), entries, length, error)) {
    print_error(path, std::string(input.installer ? "its archive is not usable: " : "not a usable archive: ") + error);
    return false;
  }
  pack::PayloadReport report;
  pack::check_payload_entries(entries, report);
  return report_payload(path, report, strict);
}

}  // namespace

// Every check on arguments, stub and payload runs before any write; the output folder is opened
// only after the installer is assembled in memory, and the output name is touched only by the
// final commit.
int cmd_build(int argc, char **argv) {
  const ParsedArgs args =
      parse_args(argc, argv,
                 {{0, "stub", true}, {0, "mode", true}, {0, "werror", false}, {'o', "output", true}, kMtimeRule});
  // Help is checked before the parse error, so -h works even beside bad arguments.
  if (args.help) return print_help(kBuildHelp);
  if (!args.error.empty()) return usage_error("build", args.error);
  // An empty --stub value is a usage error, unlike a missing stub file, which fails later when it
  // is read.
  if (args.has("stub") && args.options.at("stub").empty()) return usage_error("build", "the stub given with --stub is empty");
  if (!args.has("output") || args.options.at("output").empty()) return usage_error("build", "no output given (-o SETUP.exe)");
  if (args.operands.size() != 1) {
    return usage_error("build", args.operands.empty() ? "no payload given (a folder or an archive)"
                                                      : "give one payload (a folder or an archive)");
  }
  // The comparison is exact, so "--mode Silent" is refused as a usage error.
  pack::RunMode mode = pack::kRunStandard;
  if (args.has("mode")) {
    const std::string &m = args.options.at("mode");
    if (m == "silent") {
      mode = pack::kRunSilent;
    } else if (m != "standard") {
      return usage_error("build", "mode must be 'standard' or 'silent', not '" + m + "'");
    }
  }
  const std::string stub_path = args.has("stub") ? args.options.at("stub") : installed_stub_path();
  // The existence check applies only to the default stub; a stub given with --stub that does not
  // exist fails at read_whole_file with kExitFailed.
  if (!args.has("stub") && (stub_path.empty() || !std::filesystem::is_regular_file(stub_path))) {
    return usage_error("build", "no stub given (--stub STUB.exe), and none is installed with twpack" +
                                    (stub_path.empty() ? std::string() : " (looked for " + stub_path + ")"));
  }
  pack::TimeStamps times;
  std::string time_error;
  if (!time_stamps_from(args, times, time_error)) return usage_error("build", time_error);
  const std::string output = args.options.at("output");
  const std::string payload = args.operands[0];
  // An output such as "dist/" has an empty file name and is refused before any file is looked at.
  if (std::filesystem::path(output).filename().empty()) return usage_error("build", "the output '" + output + "' names no file");
  // Checked before the stub is read, so a build that would overwrite its own stub never starts.
  if (same_file(stub_path, output)) {
    print_error(stub_path, "it is the output as well, and writing the output would replace the stub (choose another output name)");
    return kExitFailed;
  }

  std::vector<std::uint8_t> stub;
  std::string error;
  if (!pack::read_whole_file(stub_path, stub, error)) {
    print_error(stub_path, error);
    return kExitFailed;
  }
  // A non-empty result is the reason the file cannot serve as a stub.
  const std::string stub_fault = pack::stub_problem(stub);
  if (!stub_fault.empty()) {
    print_error(stub_path, stub_fault);
    return kExitFailed;
  }

  struct stat st {};
  // stat decides between the folder path and the archive path.
  if (::stat(payload.c_str(), &st) != 0) {
    print_error(payload, "cannot find it");
    return kExitFailed;
  }
  std::vector<std::uint8_t> archive;
  // Only a file payload can be the output itself; for a folder, guard_inputs in
  // payload_from_folder keeps the output out of the packed files.
  if (!S_ISDIR(st.st_mode) && same_file(payload, output)) {
    print_error(payload, "it is the output as well, and writing the output would replace the payload (choose another output name)");
    return kExitFailed;
  }
  const bool strict = args.has("werror");
  const bool have_payload = S_ISDIR(st.st_mode)
                                ? payload_from_folder(payload, output, strict, times, args.verbosity, archive)
                                : payload_from_archive(payload, strict, archive);
  if (!have_payload) return kExitFailed;

  std::vector<std::uint8_t> installer;
  if (!pack::assemble_installer(stub, archive, mode, installer, error)) {
    print_error(output, error);
    return kExitFailed;
  }
  const std::filesystem::path out_path(output);
  // A bare name such as "setup.exe" uses ".", while "dist/setup.exe" uses "dist".
  const std::string folder = out_path.has_parent_path() ? out_path.parent_path().string() : ".";
  OutputFolder out_folder;
  if (!OutputFolder::open(folder, false, out_folder, error)) {
    print_error(folder, error);
    return kExitFailed;
  }
  StagedFile staged;
  if (!staged.create(out_folder, error)) {
    print_error(output, error);
    return kExitFailed;
  }
  // The whole installer goes into a staged file in the output folder; commit then gives it the
  // output's name, with true allowing an existing file to be replaced.
  staged.write(installer.data(), installer.size());
  if (!staged.commit(out_path.filename().string(), true, error)) {
    print_error(output, error);
    return kExitFailed;
  }
  if (args.verbosity == Verbosity::kVerbose) std::printf("stub    %s  (%zu bytes)\n", stub_path.c_str(), stub.size());
  if (args.verbosity != Verbosity::kQuiet) {
    // The archive offset printed is the stub size, since assemble_installer is given the stub and
    // the archive to join and the archive comes right after the stub.
    std::printf("%s: installer of %zu bytes, archive at offset %zu (%zu bytes), %s mode\n", output.c_str(),
                installer.size(), stub.size(), archive.size(), mode == pack::kRunSilent ? "silent" : "standard");
  }
  return kExitOk;
}

}  // namespace twpack
