#include <windows.h>

#include <vector>

#include "tools/installed_stub.h"

namespace twpack {

std::string own_executable_path() {
  // The call cuts the name to the buffer without saying so but by filling it:
  // grow until it fits.
  for (DWORD size = MAX_PATH; size <= 32768; size *= 2) {
    std::vector<char> buffer(size);
    const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), size);
    if (length == 0) return "";
    if (length < size) return std::string(buffer.data(), length);
  }
  return "";
}

}  // namespace twpack
