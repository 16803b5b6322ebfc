#include "tools/interrupt_cleanup.h"

#include <cstring>

#include <io.h>
#include <windows.h>

namespace twpack {
namespace {

// The console handler runs on a thread of its own while the main thread goes
// on; the slots are only read there.
struct Slot {
  volatile LONG in_use;
  int file_fd;
  char path[MAX_PATH * 4];
};

constexpr int kSlots = 8;
Slot slots[kSlots];

BOOL WINAPI remove_staging_files(DWORD) {
  for (Slot &slot : slots) {
    if (slot.in_use == 0) continue;
    // An open file cannot be removed on Windows: close it first.
    _close(slot.file_fd);
    DeleteFileA(slot.path);
  }
  return FALSE;  // and let the default handler end the process
}

void install_handler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(remove_staging_files, TRUE);
}

}  // namespace

int remember_staging_file(int, const std::string &, const std::string &path, int file_fd) {
  install_handler();
  if (path.size() >= sizeof slots[0].path) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot &slot = slots[i];
    if (slot.in_use != 0) continue;
    slot.file_fd = file_fd;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    InterlockedExchange(&slot.in_use, 1);
    return i;
  }
  return -1;
}

void forget_staging_file(int ticket) {
  if (ticket >= 0 && ticket < kSlots) InterlockedExchange(&slots[ticket].in_use, 0);
}

}  // namespace twpack
