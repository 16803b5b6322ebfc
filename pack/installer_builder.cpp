/*
 * Vets a stub and a payload, then builds the installer bytes. stub_problem checks the stub image's
 * MZ and PE headers, its mark and its still-blank descriptor. installer_name_problem and
 * check_payload_names judge entry names against the stub's rules, and check_payload_entries adds
 * per-entry format checks before passing the names on. The checks only return or collect messages
 * in a PayloadReport, so the caller decides whether to go on to assemble_installer, which
 * concatenates stub and archive and fills the descriptor in the copy.
 */
#include "pack/installer_builder.h"

#include <algorithm>
#include <map>

#include "arj/format.h"
#include "pack/windows_name.h"

namespace pack {

// check_payload_names seeds its map with these names under an empty spelling; that empty spelling
// is how a clash with one of them is told apart from a clash between two entries.
const char *const kStubOwnFiles[3] = {kStagedArchive, kParameterFile, kExtractionTemp};

namespace {

constexpr std::size_t kDosHeaderSize = 64;
constexpr std::size_t kPeOffsetField = 60;  // e_lfanew

// Looks for the text's bytes, without its terminating NUL, anywhere in the image.
bool contains(const std::vector<std::uint8_t> &bytes, const char *text) {
  const std::string needle(text);
  return std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end()) != bytes.end();
}

}  // namespace

std::string stub_problem(const std::vector<std::uint8_t> &stub) {
  // The 64-byte minimum also keeps the e_lfanew read at offset 60 and the descriptor bytes 32 to
  // 40 inside the buffer.
  if (stub.size() < kDosHeaderSize) return "too short for an executable (no whole MS-DOS header)";
  if (stub[0] != 'M' || stub[1] != 'Z') return "not an executable (no MZ signature)";
  // A Windows program has its PE header where e_lfanew says; an MS-DOS
  // header alone is no program the installer could be.
  const std::uint32_t pe_offset = static_cast<std::uint32_t>(stub[kPeOffsetField]) |
                                  (static_cast<std::uint32_t>(stub[kPeOffsetField + 1]) << 8) |
                                  (static_cast<std::uint32_t>(stub[kPeOffsetField + 2]) << 16) |
                                  (static_cast<std::uint32_t>(stub[kPeOffsetField + 3]) << 24);
  // e_lfanew is read little-endian. It must point past the MS-DOS header and leave four readable
  // bytes for 'P', 'E', 0, 0; for example, 0x80 in a 0x200-byte stub passes the bounds tests.
  if (pe_offset < kDosHeaderSize || pe_offset > stub.size() - 4 || stub[pe_offset] != 'P' ||
      stub[pe_offset + 1] != 'E' || stub[pe_offset + 2] != 0 || stub[pe_offset + 3] != 0) {
    return "not a Windows program (no PE header where its MS-DOS header points)";
  }
  if (!contains(stub, kStubMark)) {
    return "not the installer stub (unpack.exe): a Windows program, but without the stub's mark";
  }
  // The descriptor bytes stay zero until assemble_installer fills them, so any nonzero byte means
  // the image already carries a payload.
  for (std::size_t i = kDescriptorOffset; i < kDescriptorOffset + kDescriptorSize; ++i) {
    if (stub[i] != 0) return "its payload descriptor is already filled (an installer, not a bare stub)";
  }
  return "";
}

std::string installer_name_problem(const std::string &name) {
  for (const char c : name) {
    if (c == '/' || c == '\\') {
      return "is in a subfolder, but the installer installs one flat folder: move the file up into the payload's "
             "top folder (names must stay unique), or pack the subfolder into one file that the setup program "
             "unpacks";
    }
  }
  const std::string problem = windows_name_problem(name);
  if (!problem.empty()) return problem;
  // With the header's constants this limit is 156, so a 157-character name is refused here.
  if (name.size() > kInstallerNameLimit) {
    return "its name has " + std::to_string(name.size()) + " characters, more than the " +
           std::to_string(kInstallerNameLimit) +
           " an installer takes (the staging folder, planned for temporary folders of up to " +
           std::to_string(kTempFolderBudget) + " characters, and the name must fit in " +
           std::to_string(kMaxPathLength) + ")";
  }
  return "";
}

void check_payload_names(const std::vector<std::string> &names, PayloadReport &report) {
  std::map<std::string, std::string> seen;  // folded name -> first spelling
  for (const char *own : kStubOwnFiles) seen[folded_name(own)] = "";
  bool has_setup = false;
  for (const std::string &name : names) {
    const std::string label = "entry '" + name + "': ";
    // A name with a problem is reported once and skipped: it goes into no map entry, cannot count
    // as the setup program and gets no length warning.
    const std::string problem = installer_name_problem(name);
    if (!problem.empty()) {
      report.errors.push_back(label + problem);
      continue;
    }
    const std::string key = folded_name(name);
    if (key == folded_name(kSetupProgram)) has_setup = true;
    const auto found = seen.find(key);
    if (found == seen.end()) {
      seen[key] = name;
    } else if (found->second.empty()) {
      report.errors.push_back(label + "the installer uses this name for a file of its own");
      continue;
    } else {
      report.errors.push_back(label + "same name as entry '" + found->second + "' when letter case is ignored");
      continue;
    }
    // Only a name's first spelling reaches this warning. For a 150-character name the message
    // allows 259 − 7 − 150 = 102 characters of temporary folder.
    if (name.size() > kInstallerNameWarning) {
      report.warnings.push_back(label + "its name has " + std::to_string(name.size()) +
                                " characters: it installs only where the temporary folder has at most " +
                                std::to_string(kMaxPathLength - kStagingSuffixLength - name.size()) +
                                " characters");
    }
  }
  // This counts every name, including those refused above.
  if (names.size() > kStubMaxEntries) {
    report.errors.push_back("more than 32767 entries: the installer cannot count them");
  }
  if (names.empty()) report.warnings.push_back("the payload is empty: the installer will install nothing");
  if (!has_setup) {
    report.warnings.push_back(std::string("no entry '") + kSetupProgram +
                              "': the installer will find no setup program to start");
  }
}

void check_payload_entries(const std::vector<IndexedEntry> &entries, PayloadReport &report) {
  std::vector<std::string> names;
  // The checks do not stop at the first error, so one entry can collect several. Its name joins
  // the list even when refused here, so the name checks still run on it.
  for (const IndexedEntry &e : entries) {
    names.push_back(e.name);
    const std::string label = "entry '" + e.name + "': ";
    if ((e.header_flags & arj::kFlagEnciphered) != 0) report.errors.push_back(label + "enciphered");
    if (e.pack_method > arj::kMethod4) {
      report.errors.push_back(label + "unknown method " + std::to_string(e.pack_method));
    }
    if (e.content_type != arj::kContentBinary && e.content_type != arj::kContentText) {
      report.errors.push_back(label + "unknown content type " + std::to_string(e.content_type));
    }
    if (e.min_version > 3) report.errors.push_back(label + "needs a newer extractor (version " +
                                                   std::to_string(e.min_version) + ")");
    if (e.packed_size > 0x7FFFFFFFu || e.original_size > 0x7FFFFFFFu) {
      report.errors.push_back(label + "too large (2 GiB or more)");
    }
  }
  check_payload_names(names, report);
}

bool assemble_installer(const std::vector<std::uint8_t> &stub, const std::vector<std::uint8_t> &archive,
                        RunMode mode, std::vector<std::uint8_t> &installer, std::string &error) {
  // The sum is taken in 64 bits so two large inputs cannot wrap. Once the total is at most 2^31 −
  // 1, the 32-bit casts below keep their values.
  const std::uint64_t total = static_cast<std::uint64_t>(stub.size()) + archive.size();
  if (total > 0x7FFFFFFFu) {
    error = "the installer would be 2 GiB or larger";
    return false;
  }
  installer.clear();
  installer.reserve(static_cast<std::size_t>(total));
  installer.insert(installer.end(), stub.begin(), stub.end());
  installer.insert(installer.end(), archive.begin(), archive.end());
  PayloadDescriptor descriptor;
  // The archive starts right after the stub, so offset plus size equals the installer's length,
  // which is the relation length_matches tests.
  descriptor.archive_offset = static_cast<std::uint32_t>(stub.size());
  descriptor.archive_size = static_cast<std::uint32_t>(archive.size());
  descriptor.run_mode = mode;
  // This writes into the copy at offset 32, not into `stub`. It needs a stub of at least 41 bytes,
  // which stub_problem's 64-byte minimum ensures.
  encode_descriptor(descriptor, installer.data() + kDescriptorOffset);
  return true;
}

}  // namespace pack
