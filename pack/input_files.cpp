/*
 * Turns the given paths into InputFile records and loads file contents. collect_input_files takes
 * each plain file as it is and each named folder's direct children, appending a record for each
 * through add_file. read_whole_file reads one file's bytes. Failures return false with an error
 * string, and collection also sets failed_path to the path at fault.
 */
#include "pack/input_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include <sys/stat.h>

namespace pack {
namespace {

namespace fs = std::filesystem;

// Only regular files are accepted. Size and modification time come from the stat the caller
// already took, not from a fresh look at the file.
bool add_file(const std::string &path, const struct stat &st, std::vector<InputFile> &files, std::string &error) {
  if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    return false;
  }
  InputFile f;
  f.path = path;
  f.name = fs::path(path).filename().string();
  f.size = static_cast<std::uint64_t>(st.st_size);
  f.modified = st.st_mtime;
  files.push_back(f);
  return true;
}

}  // namespace

bool collect_input_files(const std::vector<std::string> &paths, std::vector<InputFile> &files,
                         std::string &failed_path, std::string &error) {
  for (const std::string &path : paths) {
    // This is set before every step, so an early return leaves it naming the path being handled;
    // it is cleared only once every path succeeds.
    failed_path = path;
    struct stat st {};
    // stat follows symbolic links, so a link to a file is taken as that file, and a link to a
    // folder as a folder.
    if (::stat(path.c_str(), &st) != 0) {
      error = std::strerror(errno);
      return false;
    }
    if (!S_ISDIR(st.st_mode)) {
      if (!add_file(path, st, files, error)) return false;
      continue;
    }
    // The children are gathered first and then sorted, so their order does not depend on the order
    // the directory listing returns them.
    std::vector<std::string> children;
    std::error_code ec;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
      children.push_back(it->path().string());
    }
    if (ec) {
      error = "cannot read the folder: " + ec.message();
      return false;
    }
    std::sort(children.begin(), children.end());
    for (const std::string &child : children) {
      failed_path = child;
      struct stat child_st {};
      if (::stat(child.c_str(), &child_st) != 0) {
        error = std::strerror(errno);
        return false;
      }
      if (S_ISDIR(child_st.st_mode)) {
        error = "a folder inside a folder cannot be stored (entries hold plain file names)";
        return false;
      }
      if (!add_file(child, child_st, files, error)) return false;
    }
  }
  failed_path.clear();
  return true;
}

bool read_whole_file(const std::string &path, std::vector<std::uint8_t> &bytes, std::string &error) {
  struct Closer {
    void operator()(std::FILE *f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  bytes.clear();
  std::uint8_t buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.insert(bytes.end(), buffer, buffer + got);
    // A short read ends the loop both at end of file and on an error; ferror below tells the two
    // apart. An empty file ends on the first read, giving an empty vector and true.
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) {
    error = std::string("read failed: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace pack
