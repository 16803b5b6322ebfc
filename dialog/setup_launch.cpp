#include "dialog/setup_launch.h"

#include "pack/installer_layout.h"
#include "platform/os_resources.h"
#include "platform/path_text.h"

std::uint32_t process_exit_code = 0;

void launch_setup(platform::Os &os, std::int32_t run_mode, const char *folder) {
  // The program is named by its full path as well as on the command line:
  // with blanks in the folder, the system would otherwise try the pieces of
  // the unquoted path as programs of their own.
  char program[platform::kMaxPath] = {};
  if (folder == nullptr || !platform::path_join(program, folder, pack::kSetupProgram)) return;

  // Room for the longest folder the staging step lets through plus the switch.
  char command_line[platform::kMaxPath + 32] = {};
  platform::path_copy(command_line, program);
  const bool silent = run_mode == pack::kRunSilent;
  platform::path_append(command_line, silent ? " /SILENT" : " /STANDARD");

  platform::ProcessHandles handles;
  if (!os.start_process(program, command_line, handles)) return;
  // Both handles are closed on every way out: the process's first, then the thread's.
  platform::ProcessOwner started(handles, os);
  if (!silent) return;

  std::uint32_t exit_code = 0;
  if (os.wait_for_process(handles.process) == platform::kWaitFailed || !os.get_exit_code(handles.process, exit_code)) {
    return;
  }
  started.close();
  process_exit_code = exit_code;
}
