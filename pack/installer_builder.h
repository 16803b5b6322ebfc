// Puts an installer together: the stub as the linker made it, the archive
// appended, the descriptor written into the stub's MS-DOS header, nothing
// after the archive. Before that it checks that the stub is ours and that the
// stub can install every entry of the payload.
#ifndef PACK_INSTALLER_BUILDER_H
#define PACK_INSTALLER_BUILDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "pack/archive_index.h"
#include "pack/installer_layout.h"

namespace pack {

// Files the stub itself makes in the staging folder.
extern const char *const kStubOwnFiles[3];
// How long an entry's name may be. The stub takes names of up to 255
// characters, but it installs each entry at staging folder + name, and that
// path must fit in 259 characters (MAX_PATH less its NUL). The staging folder
// is the user's temporary folder, "TW", up to four hex digits and a
// backslash. The longest temporary folders met in practice are those of
// Windows XP, "C:\Documents and Settings\USER\Local Settings\Temp\" with a
// user name of up to 20 characters and a domain suffix (".DOMAIN", up to 16
// more): 83 characters; later systems use "C:\Users\USER\AppData\Local\Temp\",
// at most 49. We plan for temporary folders of up to 96 characters, which
// leaves room for profiles moved to another folder, and so allow names of up
// to 259 - 96 - 7 = 156 characters. A name above 128 characters is warned
// about: it fails where the temporary folder is longer than 259 - 7 - length.
constexpr std::size_t kMaxPathLength = 259;
constexpr std::size_t kTempFolderBudget = 96;
constexpr std::size_t kStagingSuffixLength = 7;  // "TW", four hex digits, "\"
constexpr std::size_t kInstallerNameLimit = kMaxPathLength - kTempFolderBudget - kStagingSuffixLength;
constexpr std::size_t kInstallerNameWarning = 128;
static_assert(kInstallerNameLimit == 156, "the documented limit");
// The stub counts entries in a signed 16-bit value.
constexpr std::size_t kStubMaxEntries = 32767;

// The stub carries the name of its single-instance mutex; nothing but our
// stub creates that mutex, so the name marks the image as ours.
constexpr char kStubMark[] = "Tarnwell Unpack Mutex 1.0";

// Why `stub` cannot take a payload, or "": it must be a Windows program (MZ
// header, PE header where e_lfanew points), carry the stub's mark, and have
// its descriptor bytes still zero.
std::string stub_problem(const std::vector<std::uint8_t> &stub);

// Why the stub could not install an entry of this name, or "": the Windows
// name rules (windows_name.h), no folder part (the stub installs one flat
// folder), and the length budget above.
std::string installer_name_problem(const std::string &name);

struct PayloadReport {
  std::vector<std::string> errors;    // each refuses the build
  std::vector<std::string> warnings;  // worth saying; with --werror each refuses the build too
};

// Checks the names of a payload: each on its own, collisions between them
// (letter case ignored) and with the stub's own files, names near the length
// limit, an empty payload and a missing setup program.
void check_payload_names(const std::vector<std::string> &names, PayloadReport &report);

// Checks the entries of an archive: names as above, and entries the stub's
// engine would refuse (enciphered, an unknown method or content type, a
// version it cannot extract).
void check_payload_entries(const std::vector<IndexedEntry> &entries, PayloadReport &report);

// The installer's bytes. Returns false with `error` when the whole would not
// stay below 2^31 bytes (the stub works with signed 32-bit offsets).
bool assemble_installer(const std::vector<std::uint8_t> &stub, const std::vector<std::uint8_t> &archive,
                        RunMode mode, std::vector<std::uint8_t> &installer, std::string &error);

}  // namespace pack

#endif  // PACK_INSTALLER_BUILDER_H
