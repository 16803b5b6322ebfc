#include "tools/staged_file.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/interrupt_cleanup.h"

namespace twpack {
namespace {

std::string random_name() {
  static std::mt19937 generator(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
  std::string name = ".twpack-";
  for (int i = 0; i < 6; ++i) name += kLetters[pick(generator)];
  return name;
}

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
    const std::string name = random_name();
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

bool StagedFile::write(const unsigned char *data, std::size_t length) {
  if (!fd_.valid() || write_errno_ != 0) return false;
  while (length > 0) {
    const ssize_t written = ::write(fd_.get(), data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      write_errno_ = errno;
      return false;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  return true;
}

std::string StagedFile::write_error() const { return write_errno_ != 0 ? std::strerror(write_errno_) : ""; }

bool StagedFile::commit(const std::string &name, bool replace, std::string &error) {
  if (!active()) {
    error = "nothing to write";
    return false;
  }
  if (write_errno_ != 0) {
    error = "cannot write: " + write_error();
    discard();
    return false;
  }
  if (!fd_.close()) {
    error = std::string("cannot write: ") + std::strerror(errno);
    discard();
    return false;
  }
  const int dir = folder_fd_.get();
  SignalsHeld held;
  if (replace) {
    // Replaces a file or a link of that name; a link's target is not touched.
    if (::renameat(dir, temp_name_.c_str(), dir, name.c_str()) != 0) {
      error = std::string("cannot rename into place: ") + std::strerror(errno);
      discard();
      return false;
    }
    forget();
    return true;
  }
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

void StagedFile::forget() {
  forget_staging_file(cleanup_ticket_);
  cleanup_ticket_ = -1;
  temp_name_.clear();
}

}  // namespace twpack
