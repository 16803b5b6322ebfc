/*
 * Implements OutputFolder on Windows with paths instead of open handles. The descriptor stays
 * empty, and every check builds the full path with path_of and reads its attributes. descend
 * checks each part with kind_of before going on; it creates a missing part with CreateDirectoryA
 * and checks it again. A part that carries the reparse-point attribute is refused. name_problem
 * defers to pack::windows_name_problem and puts the quoted name in front of its answer.
 */
#include "tools/output_folder.h"

#include <filesystem>
#include <system_error>

#include <windows.h>

#include "pack/windows_name.h"

namespace twpack {
namespace {

// Turns a GetLastError code into the system's text through the standard system category.
std::string system_message(DWORD code) { return std::system_category().message(static_cast<int>(code)); }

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
  // Only checks that the path is a folder; nothing stays open, so the result holds the path and an
  // empty UniqueFd.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = "cannot open the folder: " + system_message(GetLastError());
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    error = "is not a folder";
    return false;
  }
  folder = OutputFolder(UniqueFd(), path);
  return true;
}

std::string OutputFolder::path_of(const std::string &name) const {
  // Either separator at the end is accepted, so "C:/out/" with "a" gives "C:/out/a"; otherwise a
  // backslash is added.
  if (path_.empty() || path_.back() == '\\' || path_.back() == '/') return path_ + name;
  return path_ + "\\" + name;
}

bool OutputFolder::descend(const std::vector<std::string> &parts, OutputFolder &folder, std::string &error) const {
  std::string current = path_;
  for (const std::string &part : parts) {
    const OutputFolder parent(UniqueFd(), current);
    const std::string part_path = parent.path_of(part);
    Kind kind = parent.kind_of(part);
    if (kind == Kind::kMissing) {
      // ERROR_ALREADY_EXISTS is let through when another program made the folder first; the second
      // kind_of then decides whether it can be used.
      if (!CreateDirectoryA(part_path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        error = "cannot create the folder " + part_path + ": " + system_message(GetLastError());
        return false;
      }
      kind = parent.kind_of(part);
    }
    // Tested before kFolder because a junction also carries the directory attribute.
    if (kind == Kind::kLink) {
      error = "its path passes through the link " + part_path;
      return false;
    }
    if (kind != Kind::kFolder) {
      error = part_path + " is not a folder";
      return false;
    }
    current = part_path;
  }
  folder = OutputFolder(UniqueFd(), current);
  return true;
}

std::string OutputFolder::name_problem(const std::string &name) {
  const std::string problem = pack::windows_name_problem(name);
  return problem.empty() ? "" : "\"" + name + "\" " + problem;
}

OutputFolder::Kind OutputFolder::kind_of(const std::string &name) const {
  const DWORD attributes = GetFileAttributesA(path_of(name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD code = GetLastError();
    // Both codes mean missing; ERROR_PATH_NOT_FOUND comes back when a folder on the way does not
    // exist.
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? Kind::kMissing : Kind::kOther;
  }
  // Any reparse point counts as a link, whatever kind it is.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return Kind::kLink;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return Kind::kFolder;
  if ((attributes & FILE_ATTRIBUTE_DEVICE) != 0) return Kind::kOther;
  return Kind::kFile;
}

bool OutputFolder::is_same_file(const std::string &name, const std::string &path) const {
  // Only a plain file can match; std::filesystem::equivalent then compares the two paths, and an
  // error from it counts as no match.
  if (kind_of(name) != Kind::kFile) return false;
  std::error_code ec;
  return std::filesystem::equivalent(path_of(name), path, ec);
}

}  // namespace twpack
