#include "dialog/setup_launch.h"

#include "pack/installer_layout.h"
#include "platform/os_resources.h"
#include "platform/path_text.h"

std::uint32_t process_exit_code = 0;

static_assert(kLaunchCommandExtra == sizeof(pack::kSetupProgram) - 1 + sizeof(" /STANDARD") - 1,
              "the launch's fixed part is the program name and the longer switch");

namespace {

// Runs the setup program; returns whether it ran to an end whose exit code we
// know (always false when it could not be started).
bool run_setup(platform::Os &os, bool silent, const char *folder, std::uint32_t &exit_code) {
  // The program is named by its full path as well as on the command line:
  // with blanks in the folder, the system would otherwise try the pieces of
  // the unquoted path as programs of their own.
  char program[platform::kMaxPath] = {};
  if (folder == nullptr || !platform::path_join(program, folder, pack::kSetupProgram)) return false;

  char command_line[kLaunchCommandSize] = {};
  if (!platform::path_copy(command_line, program) ||
      !platform::path_append(command_line, silent ? " /SILENT" : " /STANDARD")) {
    return false;
  }

  platform::ProcessHandles handles;
  if (!os.start_process(program, command_line, handles)) return false;
  // Both handles are closed on every way out: the process's first, then the thread's.
  const platform::ProcessOwner started(handles, os);
  if (!silent) return true;
  return os.wait_for_process(handles.process) != platform::kWaitFailed &&
         os.get_exit_code(handles.process, exit_code);
}

}  // namespace

void launch_setup(platform::Os &os, std::int32_t run_mode, const char *folder) {
  const bool silent = run_mode == pack::kRunSilent;
  std::uint32_t exit_code = 0;
  const bool ran = run_setup(os, silent, folder, exit_code);
  // Standard mode never waits: its code stays 0 whatever became of the program.
  if (silent) process_exit_code = ran ? exit_code : kExitSetupNotRun;
}
