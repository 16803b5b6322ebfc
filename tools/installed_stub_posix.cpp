#include <filesystem>
#include <system_error>

#include "tools/installed_stub.h"

namespace twpack {

// The kernel shows the running executable as a link.
std::string own_executable_path() {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

}  // namespace twpack
