// Staging files are removed when the run is ended from outside: SIGINT,
// SIGTERM and SIGHUP on POSIX (interrupt_cleanup_posix.cpp), Ctrl+C, Ctrl+Break
// and the console closing on Windows (interrupt_cleanup_win.cpp). Files that
// were already in place are never touched: a staging file only ever gets its
// final name by one rename, so an interrupted run leaves the old file or the
// new one, and nothing half-written.
#ifndef TOOLS_INTERRUPT_CLEANUP_H
#define TOOLS_INTERRUPT_CLEANUP_H

#include <string>

namespace twpack {

// Watches for the signals (installed once, on the first call) and marks the
// staging file `name` in the folder open as `folder_fd` (POSIX) or at `path`
// (Windows), written through `file_fd`, for removal. Returns a ticket for
// forget_staging_file, or -1 when too many files are staged at once (the file
// is then not removed on a signal).
int remember_staging_file(int folder_fd, const std::string &name, const std::string &path, int file_fd);

// The staging file of `ticket` has been renamed or removed.
void forget_staging_file(int ticket);

}  // namespace twpack

#endif  // TOOLS_INTERRUPT_CLEANUP_H
