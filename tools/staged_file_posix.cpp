#include "tools/staged_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/interrupt_cleanup.h"

namespace twpack {
namespace {

// Holds back the signals that remove staging files while a file is made or
// renamed, so that the handler never misses one that exists.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &held, &before_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  SignalsHeld(const SignalsHeld &) = delete;
  SignalsHeld &operator=(const SignalsHeld &) = delete;

 private:
  sigset_t before_;
};

constexpr char kExists[] = "a file of that name exists (use -f to overwrite)";

}  // namespace

bool StagedFile::create(const OutputFolder &folder, std::string &error) {
  discard();
  folder_path_ = folder.path();
  folder_fd_.reset(::fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0));
  if (!folder_fd_.valid()) {
    error = "cannot create a file in " + folder_path_ + ": " + std::strerror(errno);
    return false;
  }
  SignalsHeld held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = staging_name(static_cast<unsigned>(::getpid()));
    // New files get the usual permissions (0666 less the umask).
    UniqueFd fd(::openat(folder_fd_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      if (errno == EEXIST) continue;
      error = "cannot create a file in " + folder_path_ + ": " + std::strerror(errno);
      return false;
    }
    fd_ = std::move(fd);
    temp_name_ = name;
    write_errno_ = 0;
    cleanup_ticket_ = remember_staging_file(folder_fd_.get(), temp_name_, folder.path_of(temp_name_), fd_.get());
    return true;
  }
  error = "cannot create a file in " + folder_path_ + ": no free temporary name";
  return false;
}

bool StagedFile::set_modified(std::time_t modified) {
  if (!fd_.valid()) return false;
  timespec times[2] = {};
  times[0].tv_nsec = UTIME_NOW;
  times[1].tv_sec = modified;
  return ::futimens(fd_.get(), times) == 0;
}

long StagedFile::write_some(const unsigned char *data, std::size_t length) {
  for (;;) {
    const ssize_t written = ::write(fd_.get(), data, length);
    if (written >= 0 || errno != EINTR) return static_cast<long>(written);
  }
}

bool StagedFile::commit(const std::string &name, bool replace, std::string &error) {
  if (!finish_writing(error)) return false;
  const int dir = folder_fd_.get();
  SignalsHeld held;
  if (!replace) {
    // A hard link fails when the name exists, so no file that appeared in the
    // meantime is overwritten; file systems without links fall back to a check.
    if (::linkat(dir, temp_name_.c_str(), dir, name.c_str(), 0) == 0) {
      ::unlinkat(dir, temp_name_.c_str(), 0);
      forget();
      return true;
    }
    struct stat existing {};
    if (errno == EEXIST || ::fstatat(dir, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
      error = kExists;
      discard();
      return false;
    }
  }
  // With `replace`, a file or a link of that name goes; a link's target is not touched.
  if (::renameat(dir, temp_name_.c_str(), dir, name.c_str()) != 0) {
    error = std::string("cannot rename into place: ") + std::strerror(errno);
    discard();
    return false;
  }
  forget();
  return true;
}

void StagedFile::discard() {
  fd_.reset();
  if (active()) {
    SignalsHeld held;
    ::unlinkat(folder_fd_.get(), temp_name_.c_str(), 0);
    forget();
  }
}

}  // namespace twpack
