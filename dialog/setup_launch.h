// Hands the installation over to the setup program in the staging folder.
#ifndef DIALOG_SETUP_LAUNCH_H
#define DIALOG_SETUP_LAUNCH_H

#include <cstddef>
#include <cstdint>

#include "platform/os.h"

// The code the installer process ends with once the dialog has closed: the
// setup program's exit code in silent mode, otherwise 0. Only launch_setup
// writes it.
extern std::uint32_t process_exit_code;

// Silent mode's exit code when the setup program could not be started, or its
// end or exit code could not be had: an unattended install must not read
// success when nothing was installed.
constexpr std::uint32_t kExitSetupNotRun = 132;

// The launch's command line buffer: the folder, "inst.exe" and the longer
// switch, " /STANDARD", must fit with the NUL. The staging folder's limit is
// derived from it.
constexpr std::size_t kLaunchCommandSize = platform::kMaxPath + 32;
constexpr std::size_t kLaunchCommandExtra = sizeof("inst.exe /STANDARD") - 1;

// Starts folder + "inst.exe" with " /SILENT" (run mode 1, waited for, its exit
// code kept) or " /STANDARD" (any other mode, not waited for). No message is
// shown; in silent mode a setup program that did not run to a known end
// leaves kExitSetupNotRun, in standard mode process_exit_code stays as it was.
void launch_setup(platform::Os &os, std::int32_t run_mode, const char *folder);

#endif  // DIALOG_SETUP_LAUNCH_H
