#include "tools/installed_stub.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace twpack {
namespace {

namespace fs = std::filesystem;

// The full path of the running executable. The C runtime keeps it on Windows;
// on Linux the kernel shows it.
fs::path own_executable() {
#ifdef _WIN32
  char *path = nullptr;
  if (_get_pgmptr(&path) != 0 || path == nullptr) return {};
  return fs::path(path);
#else
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : path;
#endif
}

}  // namespace

std::string installed_stub_path() {
  const fs::path executable = own_executable();
  if (executable.empty()) return "";
  // The build puts the stub's place relative to the folder of twpack.
  return (executable.parent_path() / TWPACK_STUB_FROM_BINDIR).lexically_normal().string();
}

}  // namespace twpack
