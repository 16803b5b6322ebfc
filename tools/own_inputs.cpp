/*
 * Decides whether a command's output path would overwrite one of its inputs. guard_inputs does
 * nothing while the output does not exist yet. Otherwise, a path named on the command line that is
 * the output is refused outright. A file collected from a named folder that is the output is
 * dropped only when looks_like_output shows it to be an earlier output of the same kind.
 * looks_like_output reads the whole file, indexes the archive (for an installer from its payload
 * offset) and compares the name in the main header.
 */
#include "tools/own_inputs.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "pack/archive_index.h"
#include "pack/installer_layout.h"
#include "tools/archive_input.h"

namespace twpack {

bool same_file(const std::string &a, const std::string &b) {
  std::error_code ec;
  // An error, such as a path that does not exist, counts as two different files.
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

namespace {

// The name in the main header of the archive at `start`, or "" when there is
// none. The writer puts the archive's file name there ("TWDATA.ARJ" in an
// installer).
std::string main_header_name(const std::vector<std::uint8_t> &bytes, std::size_t start) {
  constexpr std::size_t kBasicStart = 4;  // marker and basic_size
  // At least the first basic byte after the four leading bytes must be present; a shorter buffer
  // yields no name.
  if (bytes.size() < start + kBasicStart + 1) return "";
  // basic_size is little-endian in bytes 2 and 3: 0x1E then 0x00 give 30.
  const std::size_t basic_size = bytes[start + 2] | (static_cast<std::size_t>(bytes[start + 3]) << 8);
  const std::size_t basic = start + kBasicStart;
  // Clamped to the buffer, so a basic_size that runs past the end reads no further than the data.
  const std::size_t basic_end = std::min(bytes.size(), basic + basic_size);
  std::string name;
  // The first basic byte is taken as the offset of the name inside the basic header; the name ends
  // at a zero byte or at basic_end.
  for (std::size_t i = basic + bytes[basic]; i < basic_end && bytes[i] != 0; ++i) name += static_cast<char>(bytes[i]);
  return name;
}

}  // namespace

bool looks_like_output(const std::string &path, OutputKind kind) {
  std::size_t start = 0;
  if (kind == OutputKind::kInstaller) {
    ArchiveInput input;
    std::string error;
    // A file that does not open as an installer is not an earlier installer.
    if (!open_archive_input(path, input, error) || !input.installer) return false;
    start = input.descriptor.archive_offset;
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!pack::read_whole_file(path, bytes, error) || start > bytes.size()) return false;
  std::vector<pack::IndexedEntry> entries;
  std::size_t length = 0;
  // The archive must end exactly at the end of the file: for a 1000-byte installer whose archive
  // starts at 600, length must be 400.
  if (!pack::index_archive(bytes.data() + start, bytes.size() - start, entries, length, error) ||
      start + length != bytes.size()) {
    return false;
  }
  // An installer's archive carries pack::kStagedArchive; a plain archive must carry the file's own
  // name, so a.arj renamed to b.arj no longer matches.
  const std::string expected = kind == OutputKind::kInstaller ? std::string(pack::kStagedArchive) : std::filesystem::path(path).filename().string();
  return main_header_name(bytes, start) == expected;
}

std::string guard_inputs(const std::vector<std::string> &named, std::vector<pack::InputFile> &files,
                         const std::string &output, OutputKind kind, std::string &failed_path) {
  std::error_code ec;
  if (!std::filesystem::exists(output, ec)) return "";
  for (const std::string &path : named) {
    // Folders are skipped here; their files are checked one by one below.
    if (!std::filesystem::is_directory(path, ec) && same_file(path, output)) {
      failed_path = path;
      return "it is the output as well, and writing the output would replace it (choose another output name)";
    }
  }
  std::vector<pack::InputFile> kept;
  for (const pack::InputFile &f : files) {
    if (!same_file(f.path, output)) {
      kept.push_back(f);
      continue;
    }
    // An output written into its own input folder by an earlier run.
    if (looks_like_output(f.path, kind)) continue;
    // A matching file that is not a recognisable earlier output stops the whole check.
    failed_path = f.path;
    return std::string("it is the output as well, and writing the output would replace it; it is not an earlier ") +
           (kind == OutputKind::kInstaller ? "installer of twpack build" : "archive of twpack archive") +
           " (choose an output outside the folder)";
  }
  // Reached only when every match was an earlier output, so the caller loses exactly those files;
  // on a refusal, `files` is left as it was.
  files.swap(kept);
  return "";
}

}  // namespace twpack
