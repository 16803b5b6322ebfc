/*
 * Copies standard input into a StagedFile created in the system's temporary folder, so that later
 * code can open the archive by path. The file is never committed; it keeps its temporary name
 * until StagedFile discards it.
 */
#include "tools/spooled_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/console_stream.h"
#include "tools/output_folder.h"

namespace twpack {

bool SpooledInput::spool(std::string &error) {
  // An archive cannot come from a keyboard, so a terminal is refused before anything is read.
  if (is_terminal(stdin)) {
    error = "standard input is a terminal; give an archive on it, or a file name";
    return false;
  }
  use_binary_mode(stdin);
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  OutputFolder folder;
  if (ec || !OutputFolder::open(temp.string(), false, folder, error)) {
    if (ec) error = "no temporary folder to hold it: " + ec.message();
    return false;
  }
  if (!file_.create(folder, error)) return false;
  unsigned char buffer[65536];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, stdin);
    if (got > 0 && !file_.write(buffer, got)) {
      error = "cannot copy it to " + path() + ": " + file_.write_error();
      return false;
    }
    // A short read means end of input or an error; ferror below tells the two apart.
    if (got < sizeof buffer) break;
  }
  if (std::ferror(stdin)) {
    error = std::string("cannot read it: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace twpack
