/*
 * Writes output into a temporary file in the target folder and moves it onto its final name only
 * on commit, using Windows CRT and Win32 calls. create() opens a fresh staging file exclusively
 * and registers it with the interrupt cleanup code. write_some() and set_modified() then work on
 * its descriptor. commit() renames the file into place, while discard() closes and deletes it.
 */
#include "tools/staged_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/utime.h>
#include <windows.h>

#include "tools/interrupt_cleanup.h"

namespace twpack {
namespace {

std::string last_error_text() { return std::system_category().message(static_cast<int>(GetLastError())); }

std::string join(const std::string &folder, const std::string &name) {
  // An empty folder gives the bare name, and a trailing separator of either kind is not doubled,
  // so "out\" plus "a" gives "out\a".
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

}  // namespace

bool StagedFile::create(const OutputFolder &folder, std::string &error) {
  // Drops any file staged earlier, so one object never holds two staging files.
  discard();
  folder_path_ = folder.path();
  // Because of _O_EXCL, the open fails with EEXIST when the name is taken, so a clash retries with
  // a new name, up to 100 times; any other errno stops at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = staging_name(static_cast<unsigned>(GetCurrentProcessId()));
    UniqueFd fd(_open(join(folder_path_, name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                      _S_IREAD | _S_IWRITE));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      error = "cannot create a file in " + folder_path_ + ": " + std::strerror(errno);
      return false;
    }
    fd_ = std::move(fd);
    temp_name_ = name;
    write_errno_ = 0;
    cleanup_ticket_ = remember_staging_file(-1, temp_name_, join(folder_path_, temp_name_), fd_.get());
    return true;
  }
  error = "cannot create a file in " + folder_path_ + ": no free temporary name";
  return false;
}

bool StagedFile::set_modified(std::time_t modified) {
  if (!fd_.valid()) return false;
  __utimbuf64 times{};
  // The access time becomes now; only the modification time takes the caller's value.
  times.actime = std::time(nullptr);
  times.modtime = modified;
  return _futime64(fd_.get(), &times) == 0;
}

long StagedFile::write_some(const unsigned char *data, std::size_t length) {
  // _write takes an unsigned count; a larger block goes in several calls.
  const unsigned chunk = length > (1u << 30) ? (1u << 30) : static_cast<unsigned>(length);
  return _write(fd_.get(), data, chunk);
}

bool StagedFile::commit(const std::string &name, bool replace, std::string &error) {
  if (!finish_writing(error)) return false;
  const std::string from = join(folder_path_, temp_name_);
  const std::string to = join(folder_path_, name);
  // Without MOVEFILE_REPLACE_EXISTING the move fails on an existing name.
  if (!MoveFileExA(from.c_str(), to.c_str(), replace ? MOVEFILE_REPLACE_EXISTING : 0)) {
    const DWORD code = GetLastError();
    error = !replace && (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
                ? "a file of that name exists (use -f to overwrite)"
                : "cannot rename into place: " + last_error_text();
    // A failed move deletes the staging file, so the caller must create() again before retrying.
    discard();
    return false;
  }
  forget();
  return true;
}

void StagedFile::discard() {
  fd_.reset();
  if (active()) {
    DeleteFileA(join(folder_path_, temp_name_).c_str());
    forget();
  }
}

}  // namespace twpack
