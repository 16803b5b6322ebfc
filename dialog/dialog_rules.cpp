/*
 * Holds the progress dialog's pure rules: where the minimised icon goes, when the window stays
 * hidden, and which key message is dropped.
 */
#include "dialog/dialog_rules.h"

#include "pack/installer_layout.h"

namespace {

constexpr unsigned kKeyDown = 0x0100;
constexpr std::uintptr_t kEscapeKey = 0x1B;

}  // namespace

IconOrigin minimised_icon_origin(int client_width, int client_height, int icon_width, int icon_height) {
  // Adding 1 rounds up: a client of 37 and an icon of 32 give (37 - 32 + 1) / 2 = 3.
  return IconOrigin{(client_width - icon_width + 1) / 2, (client_height - icon_height + 1) / 2};
}

bool should_hide_window(std::int32_t run_mode) { return run_mode == pack::kRunSilent; }

bool is_swallowed_key(unsigned message, std::uintptr_t wparam) {
  return message == kKeyDown && wparam == kEscapeKey;
}
