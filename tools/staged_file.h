// An output file written under a temporary name in its final folder and moved
// to its own name only once it is known to be right, so that a failed entry
// never leaves a half-written file under the name of a good one. The
// temporary file is made inside an OutputFolder (never through a link) and is
// removed when the run is interrupted (interrupt_cleanup.h).
//
// What both systems share is in staged_file.cpp; POSIX side:
// staged_file_posix.cpp (openat, linkat, renameat); Windows side:
// staged_file_win.cpp (MoveFileExA).
#ifndef TOOLS_STAGED_FILE_H
#define TOOLS_STAGED_FILE_H

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>

#include "tools/output_folder.h"
#include "tools/unique_fd.h"

namespace twpack {

class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile &) = delete;
  StagedFile &operator=(const StagedFile &) = delete;
  ~StagedFile() { discard(); }

  // Makes a fresh temporary file in `folder`. On failure returns false with
  // `error`.
  bool create(const OutputFolder &folder, std::string &error);

  // False once a write failed; write_error() then says why.
  bool write(const unsigned char *data, std::size_t length);
  // The system's word for the first failed write, or "".
  std::string write_error() const;
  // Gives the file `modified` as its time of last change (after the last
  // write, before the commit). False when the system refused.
  bool set_modified(std::time_t modified);

  // Gives the file the name `name` in its folder. Without `replace`, an
  // existing file of that name is kept and the commit fails. With it, what
  // has that name is replaced: a file, or a symbolic link (the link itself,
  // never what it points to). On failure the temporary file is removed and
  // `error` says why.
  bool commit(const std::string &name, bool replace, std::string &error);

  // Removes the temporary file, if any.
  void discard();

  bool active() const { return !temp_name_.empty(); }
  // The temporary file's path while one is staged, to read it back.
  std::string staged_path() const {
    return active() ? (std::filesystem::path(folder_path_) / temp_name_).string() : std::string();
  }

 private:
  // A fresh ".twpack-" name; `salt` (the process id) keeps two runs that
  // start together apart.
  static std::string staging_name(unsigned salt);
  // One write call of the system's: the bytes written, or -1 with errno set.
  long write_some(const unsigned char *data, std::size_t length);
  // Before the rename: false, with `error`, when a write or the close failed.
  bool finish_writing(std::string &error);
  void forget();

  UniqueFd folder_fd_;     // POSIX: the folder, kept open for the rename
  std::string folder_path_;
  UniqueFd fd_;
  std::string temp_name_;  // inside the folder; empty when nothing is staged
  int cleanup_ticket_ = -1;
  int write_errno_ = 0;
};

}  // namespace twpack

#endif  // TOOLS_STAGED_FILE_H
