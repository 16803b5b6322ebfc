/*
 * Implements OutputFolder on POSIX by keeping an open descriptor of the folder and resolving every
 * name relative to it. open takes the user's path as given, creating it when asked, and opens it
 * as a directory. descend walks the parts one at a time with openat and O_NOFOLLOW, creating a
 * missing part with mkdirat and opening it again, so a link inside the tree is never followed.
 * When a part fails to open, kind_of (fstatat without following) picks the message. is_same_file
 * compares device and inode, so two different paths to one file match.
 */
#include "tools/output_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace twpack {
namespace {

// Read-only directory opens: O_DIRECTORY makes the open fail with ENOTDIR on anything that is not
// a folder, and O_CLOEXEC keeps the descriptor out of child processes.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Used only for the message: a link whose target cannot be read shows as "?". readlinkat adds no
// terminator, so its returned length builds the string.
std::string link_target(int folder_fd, const std::string &name) {
  char target[4096];
  const ssize_t length = ::readlinkat(folder_fd, name.c_str(), target, sizeof target - 1);
  if (length < 0) return "?";
  return std::string(target, static_cast<std::size_t>(length));
}

}  // namespace

bool OutputFolder::open(const std::string &path, bool create, OutputFolder &folder, std::string &error) {
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) {
      error = "cannot create the folder: " + ec.message();
      return false;
    }
  }
  UniqueFd fd(::open(path.c_str(), kFolderFlags));
  if (!fd.valid()) {
    // ENOTDIR from O_DIRECTORY means the path exists but is not a folder.
    error = errno == ENOTDIR ? "is not a folder" : std::string("cannot open the folder: ") + std::strerror(errno);
    return false;
  }
  folder = OutputFolder(std::move(fd), path);
  return true;
}

std::string OutputFolder::path_of(const std::string &name) const {
  // Avoids a doubled slash: "out/" with "a" gives "out/a", "out" with "a" gives "out/a", and ""
  // with "a" gives "a".
  if (path_.empty() || path_.back() == '/') return path_ + name;
  return path_ + "/" + name;
}

bool OutputFolder::descend(const std::vector<std::string> &parts, OutputFolder &folder, std::string &error) const {
  // Reopens this folder as "." so the walk owns a descriptor of its own while this object keeps
  // its own; with no parts, the result is that fresh copy.
  UniqueFd current(::openat(fd_.get(), ".", kFolderFlags));
  if (!current.valid()) {
    error = "cannot open the folder " + path_ + ": " + std::strerror(errno);
    return false;
  }
  std::string current_path = path_;
  for (const std::string &part : parts) {
    // The parent wraps the descriptor for this step only; it is closed when the loop turns, after
    // next has been opened below it.
    const OutputFolder parent(std::move(current), current_path);
    const std::string part_path = parent.path_of(part);
    // Opened without following a link; made first when missing. A link put
    // in its place between the two steps fails the second open.
    UniqueFd next(::openat(parent.descriptor(), part.c_str(), kFolderFlags | O_NOFOLLOW));
    if (!next.valid() && errno == ENOENT) {
      // EEXIST is let through because another process may make the folder between the failed open
      // and mkdirat; the open that follows still refuses a link or a non-folder.
      if (::mkdirat(parent.descriptor(), part.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "cannot create the folder " + part_path + ": " + std::strerror(errno);
        return false;
      }
      next.reset(::openat(parent.descriptor(), part.c_str(), kFolderFlags | O_NOFOLLOW));
    }
    if (!next.valid()) {
      // Saved before kind_of, whose fstatat may change errno.
      const int open_errno = errno;
      switch (parent.kind_of(part)) {
        // O_NOFOLLOW makes openat fail on a link, so the error names the link and its target
        // instead of going through it.
        case Kind::kLink:
          error = "its path passes through the symbolic link " + part_path + " (to " +
                  link_target(parent.descriptor(), part) + ")";
          break;
        case Kind::kFile:
        case Kind::kOther:
          error = part_path + " is not a folder";
          break;
        default:
          error = "cannot open the folder " + part_path + ": " + std::strerror(open_errno);
      }
      return false;
    }
    current = std::move(next);
    current_path = part_path;
  }
  folder = OutputFolder(std::move(current), current_path);
  return true;
}

std::string OutputFolder::name_problem(const std::string &name) {
  // Only names that would reach the folder itself or its parent, or no entry at all, are refused.
  if (name.empty() || name == "." || name == "..") return "\"" + name + "\" names no file";
  return "";
}

OutputFolder::Kind OutputFolder::kind_of(const std::string &name) const {
  struct stat st {};
  if (::fstatat(fd_.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    // A failure other than a missing name, such as a denied permission, counts as kOther.
    return errno == ENOENT ? Kind::kMissing : Kind::kOther;
  }
  if (S_ISLNK(st.st_mode)) return Kind::kLink;
  if (S_ISDIR(st.st_mode)) return Kind::kFolder;
  if (S_ISREG(st.st_mode)) return Kind::kFile;
  return Kind::kOther;
}

bool OutputFolder::is_same_file(const std::string &name, const std::string &path) const {
  struct stat here {};
  struct stat there {};
  // A link under `name` is compared as itself while `path` is followed to its file, so a link here
  // never matches the file it points to.
  if (::fstatat(fd_.get(), name.c_str(), &here, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (::stat(path.c_str(), &there) != 0) return false;
  // Device and inode together identify a file, so hard links and different spellings of one path
  // still match.
  return here.st_dev == there.st_dev && here.st_ino == there.st_ino;
}

}  // namespace twpack
