// The installer executable's layout: the stub image, then the archive, and a
// nine-byte descriptor inside the stub's MS-DOS header that says where the
// archive lies, how long it is and how the installer runs. Also the names the
// stub and the builder must agree on: the run modes and the stub's own files.
#ifndef PACK_INSTALLER_LAYOUT_H
#define PACK_INSTALLER_LAYOUT_H

#include <cstddef>
#include <cstdint>

namespace pack {

constexpr std::size_t kDescriptorOffset = 32;
constexpr std::size_t kDescriptorSize = 9;

// The stub reads the byte sign-extended and compares it with one value at a
// time: 1 is silent, 0 standard with the cleanup tool staged, any other value
// standard without it. A builder writes only these two.
enum RunMode : std::int8_t { kRunStandard = 0, kRunSilent = 1 };

// Files the stub makes in its staging folder.
constexpr char kStagedArchive[] = "TWDATA.ARJ";
constexpr char kParameterFile[] = "RPARA.DAT";
constexpr char kExtractionTemp[] = "NEWFILE.TMP";  // every entry's name until it is renamed
// Programs the payload carries: the one started, the one copied up a folder.
constexpr char kSetupProgram[] = "inst.exe";
constexpr char kCleanupTool[] = "TWDELTMP.EXE";

struct PayloadDescriptor {
  std::uint32_t archive_offset = 0;
  std::uint32_t archive_size = 0;
  std::int8_t run_mode = 0;
};

inline PayloadDescriptor decode_descriptor(const unsigned char bytes[kDescriptorSize]) {
  auto le32 = [](const unsigned char *p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  };
  PayloadDescriptor d;
  d.archive_offset = le32(bytes);
  d.archive_size = le32(bytes + 4);
  d.run_mode = static_cast<std::int8_t>(bytes[8]);
  return d;
}

inline void encode_descriptor(const PayloadDescriptor &d, unsigned char bytes[kDescriptorSize]) {
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<unsigned char>(d.archive_offset >> (8 * i));
    bytes[4 + i] = static_cast<unsigned char>(d.archive_size >> (8 * i));
  }
  bytes[8] = static_cast<unsigned char>(d.run_mode);
}

// The archive is the last thing in the executable.
inline bool length_matches(const PayloadDescriptor &d, std::uint64_t file_length) {
  return static_cast<std::uint64_t>(d.archive_offset) + d.archive_size == file_length;
}

}  // namespace pack

#endif  // PACK_INSTALLER_LAYOUT_H
