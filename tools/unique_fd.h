// Owner of a POSIX file descriptor: closed exactly once, move-only.
#ifndef TOOLS_UNIQUE_FD_H
#define TOOLS_UNIQUE_FD_H

#include <unistd.h>

#include "platform/unique_resource.h"

namespace twpack {

struct PosixFdTraits {
  using Value = int;
  static Value invalid() { return -1; }
  bool close(Value fd) const { return ::close(fd) == 0; }
};
using UniqueFd = platform::UniqueResource<PosixFdTraits>;

}  // namespace twpack

#endif  // TOOLS_UNIQUE_FD_H
