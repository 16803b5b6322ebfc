// The archive path as the engine opens it: upper-cased only where that cannot
// make it name another file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "arj/entry_driver.h"
#include "tests/arj/engine_test_util.h"

namespace {

using namespace twtest;

struct PathCase {
  const char *label;
  std::string given;
  std::string opened;
};

class UpperCasePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(UpperCasePath, OnlyPathsOfAsciiCharactersChange) {
  std::string path = GetParam().given;
  arj::upper_case_ascii_path(path.data());
  EXPECT_EQ(path, GetParam().opened);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, UpperCasePath,
    ::testing::Values(
        PathCase{"Ascii", "c:\\users\\ann\\temp\\tw1.tmp\\twdata.arj", "C:\\USERS\\ANN\\TEMP\\TW1.TMP\\TWDATA.ARJ"},
        PathCase{"AsciiBesideLetters", "c:\\a-z_{}~@[]`.arj", "C:\\A-Z_{}~@[]`.ARJ"},
        PathCase{"Empty", "", ""},
        // A double-byte character whose trail byte is the code of 'c'.
        PathCase{"DoubleByteTrailByte", "c:\\temp\\\x93\x63\\twdata.arj", "c:\\temp\\\x93\x63\\twdata.arj"},
        PathCase{"HighByteAtTheEnd", "c:\\temp\\name\xE9", "c:\\temp\\name\xE9"}),
    [](const ::testing::TestParamInfo<PathCase> &p) { return std::string(p.param.label); });

// Both entry points open an archive in a folder whose name holds 0x93 0x63.
TEST(ArchivePath, FolderWithADoubleByteCharacterIsOpened) {
  TempDir dir;
  const std::string folder = dir.file("tw\x93\x63");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/twdata.arj";
  {
    TempDir scratch;
    std::filesystem::copy_file(scratch.write("A.ARJ", archive({stored_entry("A.TXT", to_bytes("data\n"))})), path);
  }
  EXPECT_EQ(arj_count_entries(path.c_str()), 1);
  const Extraction x = extract_to(path, 1, dir.file("OUT"));
  EXPECT_EQ(x.result, 0);
  EXPECT_EQ(x.data, to_bytes("data\n"));
}

}  // namespace
