// Owners for what the installer opens through the OS seam. Each kind closes
// through the seam it was opened with, so the test double sees every close.
#ifndef PLATFORM_OS_RESOURCES_H
#define PLATFORM_OS_RESOURCES_H

#include <type_traits>

#include "platform/os.h"
#include "platform/unique_resource.h"

namespace platform {

// What every kind below shares: the seam it closes through.
struct OsBoundTraits {
  OsBoundTraits(Os &seam) : os(&seam) {}  // implicit: owners are made as `Owner name(value, os)`
  Os *os;
};

// A kind closed by one call of the seam: `close_call` answers 0 for success
// (the C runtime's descriptors) or nothing (calls that cannot fail usefully).
template <class V, V kInvalid, auto close_call>
struct OsCallTraits : OsBoundTraits {
  using OsBoundTraits::OsBoundTraits;
  using Value = V;
  static Value invalid() { return kInvalid; }
  bool close(Value value) const {
    if constexpr (std::is_void_v<decltype((os->*close_call)(value))>) {
      (os->*close_call)(value);
      return true;
    } else {
      return (os->*close_call)(value) == 0;
    }
  }
};

using FileDescriptor = UniqueResource<OsCallTraits<int, -1, &Os::close_file>>;  // low-level file
using FindScope = UniqueResource<OsCallTraits<FindHandle, kNoFind, &Os::find_close>>;  // folder enumeration
using HandleOwner = UniqueResource<OsCallTraits<Handle, nullptr, &Os::close_handle>>;  // kernel object

// A started process: its process handle is closed first, then its thread's.
struct OsProcessTraits : OsBoundTraits {
  using OsBoundTraits::OsBoundTraits;
  using Value = ProcessHandles;
  static Value invalid() { return ProcessHandles{}; }
  bool close(Value started) const {
    if (started.process != nullptr) os->close_handle(started.process);
    if (started.thread != nullptr) os->close_handle(started.thread);
    return true;
  }
};
using ProcessOwner = UniqueResource<OsProcessTraits>;

}  // namespace platform

#endif  // PLATFORM_OS_RESOURCES_H
