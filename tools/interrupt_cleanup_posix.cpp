#include "tools/interrupt_cleanup.h"

#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace twpack {
namespace {

// What the handler needs, in memory it may read at any moment: it runs in the
// middle of whatever the program was doing, so it only reads these slots and
// makes calls that are safe there (unlinkat, sigaction, raise).
struct Slot {
  volatile std::sig_atomic_t in_use;
  int folder_fd;
  char name[64];
};

constexpr int kSlots = 8;
Slot slots[kSlots];

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void remove_staging_files(int signal_number) {
  for (Slot &slot : slots) {
    if (slot.in_use) ::unlinkat(slot.folder_fd, slot.name, 0);
  }
  // End the way the signal would have ended us, so the caller sees it.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal_number, &fallback, nullptr);
  ::raise(signal_number);
}

void install_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (const int signal_number : kSignals) {
    struct sigaction current {};
    ::sigaction(signal_number, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // e.g. started with nohup: keep it that way
    struct sigaction action {};
    action.sa_handler = remove_staging_files;
    sigemptyset(&action.sa_mask);
    for (const int other : kSignals) sigaddset(&action.sa_mask, other);
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace

int remember_staging_file(int folder_fd, const std::string &name, const std::string &, int) {
  install_handlers();
  if (name.size() >= sizeof slots[0].name) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot &slot = slots[i];
    if (slot.in_use) continue;
    slot.folder_fd = folder_fd;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.in_use = 1;  // last: the handler reads the slot only once this is set
    return i;
  }
  return -1;
}

void forget_staging_file(int ticket) {
  if (ticket >= 0 && ticket < kSlots) slots[ticket].in_use = 0;
}

}  // namespace twpack
