#include "tools/installed_stub.h"

#include <filesystem>

namespace twpack {

std::string installed_stub_path() {
  const std::filesystem::path executable = own_executable_path();
  if (executable.empty()) return "";
  // The build puts the stub's place relative to the folder of twpack.
  return (executable.parent_path() / TWPACK_STUB_FROM_BINDIR).lexically_normal().string();
}

}  // namespace twpack
