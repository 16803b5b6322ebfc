// Owners for what the installer opens through the OS seam. Each kind closes
// through the seam it was opened with, so the test double sees every close.
#ifndef PLATFORM_OS_RESOURCES_H
#define PLATFORM_OS_RESOURCES_H

#include "platform/os.h"
#include "platform/unique_resource.h"

namespace platform {

// What every kind below shares: the seam it closes through.
struct OsBoundTraits {
  OsBoundTraits(Os &seam) : os(&seam) {}  // implicit: owners are made as `Owner name(value, os)`
  Os *os;
};

// A low-level file descriptor.
struct OsFileTraits : OsBoundTraits {
  using OsBoundTraits::OsBoundTraits;
  using Value = int;
  static Value invalid() { return -1; }
  bool close(Value fd) const { return os->close_file(fd) == 0; }
};
using FileDescriptor = UniqueResource<OsFileTraits>;

// A directory enumeration.
struct OsFindTraits : OsBoundTraits {
  using OsBoundTraits::OsBoundTraits;
  using Value = FindHandle;
  static Value invalid() { return kNoFind; }
  bool close(Value find) const {
    os->find_close(find);
    return true;
  }
};
using FindScope = UniqueResource<OsFindTraits>;

// A kernel object handle (a mutex, for one).
struct OsHandleTraits : OsBoundTraits {
  using OsBoundTraits::OsBoundTraits;
  using Value = Handle;
  static Value invalid() { return nullptr; }
  bool close(Value handle) const {
    os->close_handle(handle);
    return true;
  }
};
using HandleOwner = UniqueResource<OsHandleTraits>;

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
