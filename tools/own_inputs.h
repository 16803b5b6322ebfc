// No command replaces one of its own inputs: an output path that names a file
// the command reads (a file named on the command line, a file of a payload
// folder, the stub, the payload archive) is refused before anything is
// written. The one exception is an earlier output of the same command lying
// in an input folder, recognisably an archive or installer as twpack writes
// them: it is left out of the inputs and replaced, so a command can be run
// twice.
#ifndef TOOLS_OWN_INPUTS_H
#define TOOLS_OWN_INPUTS_H

#include <string>
#include <vector>

#include "pack/input_files.h"

namespace twpack {

enum class OutputKind { kArchive, kInstaller };

// True when `a` and `b` are the same file on disk (links followed).
bool same_file(const std::string &a, const std::string &b);

// True when `path` is recognisably an earlier output: a whole archive (main
// header to end marker, nothing after it) whose main header carries the
// file's own name, as `archive` writes it; for kInstaller, an installer whose
// archive is whole and carries "TWDATA.ARJ", as `build` writes it.
bool looks_like_output(const std::string &path, OutputKind kind);

// Checks `files`, collected from `named` (the paths given on the command
// line), against `output`: drops an earlier output found inside a named
// folder and returns "" or, with `failed_path`, why the output would replace
// an input.
std::string guard_inputs(const std::vector<std::string> &named, std::vector<pack::InputFile> &files,
                         const std::string &output, OutputKind kind, std::string &failed_path);

}  // namespace twpack

#endif  // TOOLS_OWN_INPUTS_H
