// A folder that twpack writes into, and the folders below it reached without
// following symbolic links. The folder the user named is taken as it is
// (links in its own path included); below it each folder is opened relative
// to its parent with no-follow semantics, so a link that sits in the tree, or
// is put there while the run goes on, cannot carry a write outside it.
//
// The POSIX side (output_folder_posix.cpp) holds an open descriptor of the
// folder and uses openat, mkdirat and fstatat. The Windows side
// (output_folder_win.cpp) works on paths and refuses reparse points (links,
// junctions) by their attribute; it checks before it opens, so it is not
// proof against a tree changed by another program during the run.
#ifndef TOOLS_OUTPUT_FOLDER_H
#define TOOLS_OUTPUT_FOLDER_H

#include <string>
#include <vector>

#include "tools/unique_fd.h"

namespace twpack {

class OutputFolder {
 public:
  enum class Kind { kMissing, kFile, kFolder, kLink, kOther };

  OutputFolder() = default;
  OutputFolder(OutputFolder &&) noexcept = default;
  OutputFolder &operator=(OutputFolder &&) noexcept = default;
  OutputFolder(const OutputFolder &) = delete;
  OutputFolder &operator=(const OutputFolder &) = delete;

  // Opens the folder at `path`, first creating it and its parents when
  // `create` is set. On failure returns false with `error` (naming the path).
  static bool open(const std::string &path, bool create, OutputFolder &folder, std::string &error);

  // Opens the folder `parts` (outermost first) below this one, creating the
  // missing ones. Refuses a part that is a link, naming the link and where it
  // points, or that is not a folder. With no parts it opens this folder again.
  bool descend(const std::vector<std::string> &parts, OutputFolder &folder, std::string &error) const;

  // Why a file or folder of this name cannot be made here, or "". On
  // Windows a name such as "CON" or "a:b" would reach a device or a stream
  // instead of a file; POSIX takes every name but "." and "..".
  static std::string name_problem(const std::string &name);

  // What `name` inside this folder is; a link is not followed.
  Kind kind_of(const std::string &name) const;

  // True when `name` inside this folder (not followed if it is a link) is
  // the file at `path`.
  bool is_same_file(const std::string &name, const std::string &path) const;

  // The folder's path as the user would write it, for messages.
  const std::string &path() const { return path_; }
  // `name` inside this folder, for messages.
  std::string path_of(const std::string &name) const;

  // The open folder (POSIX side; -1 on Windows).
  int descriptor() const { return fd_.get(); }

 private:
  OutputFolder(UniqueFd fd, std::string path) : fd_(std::move(fd)), path_(std::move(path)) {}

  UniqueFd fd_;
  std::string path_;
};

}  // namespace twpack

#endif  // TOOLS_OUTPUT_FOLDER_H
