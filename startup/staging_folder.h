// The per-run staging folder under the temporary folder.
#ifndef STARTUP_STAGING_FOLDER_H
#define STARTUP_STAGING_FOLDER_H

#include <cstddef>
#include <cstdint>

#include "arj/arj_engine.h"
#include "dialog/setup_launch.h"
#include "pack/installer_layout.h"
#include "platform/os.h"

namespace staging_limits {

constexpr std::size_t smallest(std::size_t a, std::size_t b) { return a < b ? a : b; }
constexpr std::size_t largest(std::size_t a, std::size_t b) { return a > b ? a : b; }
constexpr std::size_t length(const char *text) { return *text == '\0' ? 0 : 1 + length(text + 1); }

// The longest bare name the installer appends to the staging folder itself.
constexpr std::size_t kLongestOwnName =
    largest(largest(largest(length(pack::kStagedArchive), length(pack::kParameterFile)),
                    largest(length(pack::kExtractionTemp), length(pack::kCleanupTool))),
            length(pack::kSetupProgram));

}  // namespace staging_limits

// The longest staging folder, its trailing backslash included, that every
// later step can take: each of our own names appended in a kMaxPath buffer,
// the engine's output path (folder + "NEWFILE.TMP") and archive path (folder
// + "TWDATA.ARJ"), and the setup program's command line. A longer folder is
// refused at start-up instead of failing every step after it.
constexpr std::size_t kLongestStagingFolder = staging_limits::smallest(
    staging_limits::smallest(platform::kMaxPath - 1 - staging_limits::kLongestOwnName,
                             kArjMaxOutputPath - staging_limits::length(pack::kExtractionTemp)),
    staging_limits::smallest(kArjMaxArchivePath - staging_limits::length(pack::kStagedArchive),
                             kLaunchCommandSize - 1 - kLaunchCommandExtra));

// The longest temporary folder (with its trailing backslash) the staging
// folder can be made in: "TW", a unique number of up to four hex digits and
// the backslash are added to it. Checked before the unique name is asked
// for, which the system does not take for a folder of more than kMaxPath - 14.
constexpr std::size_t kLongestTempFolder = kLongestStagingFolder - 2 - 4 - 1;
static_assert(kLongestTempFolder <= platform::kMaxPath - 14, "the unique name call's own limit");

// Empties folder_path (with or without a trailing backslash) of its files and
// removes it. Subfolders are not descended, so a folder holding one stays.
// Returns 0 when the folder was removed, -1 otherwise.
int clear_folder(platform::Os &os, const char *folder_path);

enum class StagingResult {
  kMade,
  kNoTempFolder,    // the temporary folder cannot be obtained (or is too long)
  kNoTempName,      // no unique temporary file name, or the folder is too long for one
  kBadTempName,     // the name holds no '.'
  kCannotCreate,    // the folder cannot be created
};

// Makes (or clears and reuses) the staging folder. On kMade, staging_folder
// holds its path with exactly one trailing backslash and staging_path the
// same without it; both are kMaxPath chars.
StagingResult make_staging_folder(platform::Os &os, char *staging_folder, char *staging_path);

#endif  // STARTUP_STAGING_FOLDER_H
