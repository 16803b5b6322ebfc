/*
 * Opens the file the user named as an archive input and tells a plain archive from an installer
 * executable by its leading "MZ". For an installer it decodes the payload descriptor from the
 * file's head and checks it before recording where the archive starts. open_archive_operand
 * handles the "-" operand by making a SpooledInput copy of standard input, then opens that copy
 * the same way. The shared pointer in ArchiveInput keeps the copy alive while the input is in use.
 */
#include "tools/archive_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "platform/unique_resource.h"
#include "tools/console_stream.h"
#include "tools/spooled_input.h"

namespace twpack {
namespace {

// The stub copies the archive with signed 32-bit offsets.
constexpr std::uint64_t kInstallerAddressLimit = 0x80000000u;

}  // namespace

std::string run_mode_text(std::int8_t run_mode) {
  // Any other value is shown as its number with a note, e.g. 3 gives "3 (runs as standard)".
  if (run_mode == pack::kRunStandard) return "standard";
  if (run_mode == pack::kRunSilent) return "silent";
  return std::to_string(run_mode) + " (runs as standard)";
}

bool open_archive_input(const std::string &path, ArchiveInput &input, std::string &error) {
  // input is reset first, so no field from an earlier call survives into a failure or into a plain
  // archive.
  input = ArchiveInput{};
  input.path = path;
  input.file = path;

  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // stat is checked before fopen, so a folder gets its own message instead of a later read error.
  if (S_ISDIR(info.st_mode)) {
    error = "is a folder, not an archive";
    return false;
  }
  platform::UniqueStdioFile file(std::fopen(path.c_str(), "rb"));
  if (!file.valid()) {
    error = std::strerror(errno);
    return false;
  }
  // The length comes from the stat made before the file was opened.
  input.file_length = static_cast<std::uint64_t>(info.st_size);

  unsigned char head[pack::kDescriptorOffset + pack::kDescriptorSize] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, file.get());
  // A file shorter than two bytes, or one not starting with "MZ", is treated as a plain archive
  // read from offset 0.
  if (got < 2 || head[0] != 'M' || head[1] != 'Z') return true;  // a plain archive

  input.installer = true;
  if (got < sizeof head) {
    error = "begins with \"MZ\" but is too short (" + std::to_string(got) +
            " bytes) to hold an installer descriptor";
    return false;
  }
  input.descriptor = pack::decode_descriptor(head + pack::kDescriptorOffset);
  const pack::PayloadDescriptor &d = input.descriptor;
  // An offset and a size that are both zero mark a stub with no archive, which is reported as such
  // and not as a damaged installer.
  if (d.archive_offset == 0 && d.archive_size == 0) {
    error = "is an installer stub without an archive (its descriptor is empty)";
    return false;
  }
  if (!pack::length_matches(d, input.file_length)) {
    // The end is computed as a 64-bit value. For example, offset 4096 with 1000 bytes ends at
    // 5096, and a 5000-byte file then gets "(bytes are missing)".
    const std::uint64_t end = static_cast<std::uint64_t>(d.archive_offset) + d.archive_size;
    error = "installer is damaged: its length is " + std::to_string(input.file_length) +
            " bytes, but its descriptor puts the archive at offset " +
            std::to_string(d.archive_offset) + " with " + std::to_string(d.archive_size) +
            " bytes, ending at " + std::to_string(end) +
            (end > input.file_length ? " (bytes are missing)" : " (bytes follow the archive)");
    return false;
  }
  if (input.file_length >= kInstallerAddressLimit) {
    error = "installer is 2 GiB or larger, more than the installer can read";
    return false;
  }
  // An offset below the bytes already read would place the archive inside the head that holds the
  // descriptor.
  if (d.archive_offset < sizeof head) {
    error = "installer descriptor puts the archive at offset " + std::to_string(d.archive_offset) +
            ", inside the executable's header";
    return false;
  }
  // The archive walk begins its search for the first header at this offset.
  input.start_offset = static_cast<long>(d.archive_offset);
  return true;
}

bool open_archive_operand(const std::string &operand, ArchiveInput &input, std::string &error) {
  if (operand != kStandardStreamName) return open_archive_input(operand, input, error);
  auto spooled = std::make_shared<SpooledInput>();
  if (!spooled->spool(error) || !open_archive_input(spooled->path(), input, error)) return false;
  // The copy's path stays in input.file for reading, while messages name standard input.
  input.path = "(standard input)";
  input.spooled = std::move(spooled);
  return true;
}

}  // namespace twpack
