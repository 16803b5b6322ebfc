// The extraction run and the whole start-up over our own engine and real
// archives made by the test-side writer.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "arj/arj_engine.h"
#include "dialog/extraction_run.h"
#include "startup/staging_folder.h"
#include "startup/startup_messages.h"
#include "stub_fixtures.h"
#include "tests/support/arj_fixtures.h"

namespace {

using platform::FakeOs;
using stub_test::RecordingDialog;

const char kStage[] = "C:\\Temp\\TW1A\\";
const char kArchive[] = "C:\\Temp\\TW1A\\TWDATA.ARJ";

// Our engine, reached through the places the double keeps its files in.
class EngineOverFakeOs final : public ArchiveEngine {
 public:
  explicit EngineOverFakeOs(FakeOs &os) : os_(os) {}
  int count_entries(const char *archive_path) override {
    return default_archive_engine().count_entries(os_.native_path(archive_path).c_str());
  }
  int extract_entry(const char *archive_path, int entry_number, const char *output_path, char *name_out) override {
    asked.push_back(entry_number);
    return default_archive_engine().extract_entry(os_.native_path(archive_path).c_str(), entry_number,
                                                  os_.native_path(output_path).c_str(), name_out);
  }
  std::vector<int> asked;

 private:
  FakeOs &os_;
};

// FakeOs stores file contents as strings, so archive bytes are turned into text before staging.
std::string text_of(const twtest::Bytes &bytes) { return std::string(bytes.begin(), bytes.end()); }

// Entry i has 40 + 13i lines, so every entry's size differs. Entry 1 has 53 lines.
twtest::Bytes content(int i) {
  std::string text;
  for (int k = 0; k < 40 + i * 13; ++k) text += "entry " + std::to_string(i) + " line " + std::to_string(k) + "\n";
  return twtest::to_bytes(text);
}

// Stored and packed entries alternate, so both ways through the engine are used.
twtest::Entry numbered_entry(int i) {
  const std::string name = "FILE" + std::to_string(i) + ".TXT";
  const twtest::Bytes data = content(i);
  return i % 2 == 0 ? twtest::stored_entry(name, data) : twtest::make_entry(name, 1, data, twtest::lzh_compress(data));
}

class RealArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    process_exit_code = 0;
    os.make_folder(kStage);
  }
  void stage(const std::vector<twtest::Entry> &entries) {
    os.write_file_bytes(kArchive, text_of(twtest::archive(entries)));
  }
  void extract() { extract_all(os, engine, dialog, kStage, kStage); }

  FakeOs os;
  EngineOverFakeOs engine{os};
  RecordingDialog dialog;
};

// All 63 entries are counted, asked for from 1 to 63, stepped and written with their exact
// contents. No NEWFILE.TMP is left over.
TEST_F(RealArchive, SixtyThreeEntriesAreAllExtracted) {
  std::vector<twtest::Entry> entries;
  for (int i = 1; i <= 63; ++i) entries.push_back(numbered_entry(i));
  stage(entries);
  extract();
  EXPECT_EQ(dialog.calls.front(), "range 0..63");
  EXPECT_EQ(dialog.steps, 63);
  EXPECT_EQ(engine.asked.front(), 1);
  EXPECT_EQ(engine.asked.back(), 63);
  for (int i = 1; i <= 63; ++i) {
    EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\FILE" + std::to_string(i) + ".TXT"), text_of(content(i))) << i;
  }
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\NEWFILE.TMP"));
}

// Entry 5 is odd, so it is compressed. Corrupting its packed data makes the engine fail it, and
// the run stops after four steps with FILE5 and FILE6 never written.
TEST_F(RealArchive, DamagedFifthEntryStopsTheRunAfterFour) {
  std::vector<twtest::Entry> entries;
  for (int i = 1; i <= 7; ++i) entries.push_back(numbered_entry(i));
  entries[4].packed[10] ^= 0x55;  // the CRC no longer matches
  stage(entries);
  extract();
  EXPECT_EQ(engine.asked, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(dialog.steps, 4);
  EXPECT_TRUE(os.has("C:\\Temp\\TW1A\\FILE4.TXT"));
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\FILE5.TXT"));
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\FILE6.TXT"));
}

// With no archive staged, the real engine's count gives 103, the same path the scripted test
// takes. The run asks for entry 1, fails, and makes no step.
TEST_F(RealArchive, MissingArchiveCountsAs103AndExtractsNothing) {
  extract();
  EXPECT_EQ(dialog.calls, (std::vector<std::string>{"range 0..103", "step size 1", "pump"}));
  EXPECT_EQ(engine.asked, std::vector<int>{1});
  EXPECT_EQ(dialog.steps, 0);
}

// The escaping second entry fails. The run stops there, so entry 3 is never written either.
TEST_F(RealArchive, EscapingEntryNameIsRefused) {
  stage({numbered_entry(1), twtest::stored_entry("..\\EVIL.EXE", twtest::to_bytes("evil")), numbered_entry(3)});
  extract();
  EXPECT_EQ(dialog.steps, 1);
  EXPECT_FALSE(os.has("C:\\Temp\\EVIL.EXE"));
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\FILE3.TXT"));
}

// From the installer image to the setup launch, through every part of the stub's logic.
class DialogOverRun final : public DialogLauncher {
 public:
  DialogOverRun(FakeOs &os, ArchiveEngine &engine) : os_(os), engine_(engine) {}
  bool run_dialog(const char *staging_folder, std::int32_t run_mode) override {
    // The first tick of a foreign timer is passed by; the run's own does the work.
    EXPECT_FALSE(on_extract_timer(os_, engine_, dialog, 7, run_mode, staging_folder, staging_folder));
    EXPECT_TRUE(on_extract_timer(os_, engine_, dialog, 100, run_mode, staging_folder, staging_folder));
    return true;
  }
  void run_without_window(const char *staging_folder, std::int32_t run_mode) override {
    ::run_without_window(os_, engine_, run_mode, staging_folder);
  }
  RecordingDialog dialog;

 private:
  FakeOs &os_;
  ArchiveEngine &engine_;
};

struct WholeRunCase {
  std::int8_t mode;
  std::uint32_t exit_code;
  const char *command_line;
  bool cleanup_copied;
};

class WholeRun : public RealArchive, public ::testing::WithParamInterface<WholeRunCase> {};

// Builds an installer image around an archive holding inst.exe, the cleanup tool and one data
// entry, then runs the whole start-up. The command-line text is stored verbatim in RPARA.DAT,
// doubled and trailing spaces included. Only silent mode returns the child's code 3. The cleanup
// tool reaches C:\Temp only in mode 0, and every descriptor is closed by the end.
TEST_P(WholeRun, ExtractsStagesAndStartsTheSetupProgram) {
  const twtest::Bytes setup = twtest::to_bytes("setup program");
  const twtest::Bytes cleanup = twtest::to_bytes("cleanup tool");
  const std::string archive = text_of(twtest::archive(
      {twtest::stored_entry("inst.exe", setup), twtest::stored_entry("TWDELTMP.EXE", cleanup), numbered_entry(3)}));
  os.write_file_bytes(os.module, stub_test::installer_image(archive, GetParam().mode));
  os.child_exit_code = 3;
  DialogOverRun launcher(os, engine);

  EXPECT_EQ(run_startup(os, "-a  /x ", launcher), GetParam().exit_code);

  EXPECT_TRUE(os.message_boxes.empty());
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\RPARA.DAT"), "-a  /x ");
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\inst.exe"), text_of(setup));
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\FILE3.TXT"), text_of(content(3)));
  EXPECT_EQ(os.has("C:\\Temp\\TWDELTMP.EXE"), GetParam().cleanup_copied);
  ASSERT_EQ(os.processes.size(), 1u);
  EXPECT_EQ(os.processes[0].application_name, "C:\\Temp\\TW1A\\inst.exe");
  EXPECT_EQ(os.processes[0].command_line, GetParam().command_line);
  EXPECT_EQ(launcher.dialog.calls.back(), "end_dialog 2");
  EXPECT_EQ(os.open_descriptors(), 0);
}

// The limits the staging folder is planned with are the engine's own: an
// output path of kArjMaxOutputPath characters is written, one more is refused.
TEST(EngineLimits, OutputPathOfTheLongestLengthIsTakenAndOneMoreIsNot) {
  // Runs on the real POSIX filesystem, because the engine's limit applies to actual native paths.
  char scratch[] = "/tmp/tw_limits_XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string archive_path = std::string(scratch) + "/a.arj";
  {
    const twtest::Bytes archive = twtest::archive({numbered_entry(1)});
    std::FILE *file = std::fopen(archive_path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(archive.data(), 1, archive.size(), file);
    std::fclose(file);
  }
  std::string folder = std::string(scratch) + "/";
  // Adds 50-character folders until at most 101 characters remain below the limit. This keeps the
  // final name short enough to be one file name.
  while (kArjMaxOutputPath - folder.size() > 101) {
    folder += std::string(50, 'd') + "/";
    std::filesystem::create_directory(folder);
  }
  for (const std::size_t length : {std::size_t{kArjMaxOutputPath}, std::size_t{kArjMaxOutputPath} + 1}) {
    const std::string output = folder + std::string(length - folder.size(), 'o');
    char name[256] = {};
    // A path exactly kArjMaxOutputPath long extracts with 0 and creates the file. One more
    // character makes the call return 103 and create nothing.
    EXPECT_EQ(default_archive_engine().extract_entry(archive_path.c_str(), 1, output.c_str(), name),
              length == kArjMaxOutputPath ? 0 : 103)
        << length;
    EXPECT_EQ(std::filesystem::exists(output), length == kArjMaxOutputPath) << length;
  }
  std::filesystem::remove_all(scratch);
}

// The temporary folder at the longest the later steps allow, and one beyond:
// the run either gets through every step (the engine's output path, our own
// files, the command line) or stops at the start with the name step's code.
struct LimitCase {
  const char *what;
  std::size_t temp_length;
  std::uint32_t unique_number;
  std::uint32_t exit_code;
};

class LengthLimit : public ::testing::TestWithParam<LimitCase> {};

// The temp folder gets the given length, and the unique number becomes hex digits in "TW<hex>\".
// The longest temp folder with four hex digits (0xFFFF) gives exactly the longest staging folder
// and a full run. One more character or a fifth digit is refused at the start with the
// no-temp-name message, leaving no folder, no .TMP file and no process.
TEST_P(LengthLimit, LongTempFolderIsTakenWholeOrRefusedAtTheStart) {
  FakeOs os;
  process_exit_code = 0;
  os.temp = stub_test::long_folder(GetParam().temp_length);
  os.make_folder(os.temp);
  os.next_unique = GetParam().unique_number;
  os.child_exit_code = 3;
  os.write_file_bytes(os.module, stub_test::installer_image("archive", 1));
  stub_test::ScriptedEngine engine(os);
  // The scripted engine supplies these two entries.
  engine.entries = {{"inst.exe", "setup", 0}, {"DATA.BIN", "data", 0}};
  DialogOverRun launcher(os, engine);

  EXPECT_EQ(run_startup(os, "/q", launcher), GetParam().exit_code);

  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(GetParam().unique_number));
  const std::string stage = os.temp + "TW" + hex + "\\";
  // Code 3 is the child's exit code passed through in silent mode, so it marks a run that went all
  // the way to the launch.
  if (GetParam().exit_code == 3) {
    EXPECT_EQ(stage.size(), kLongestStagingFolder);
    EXPECT_TRUE(os.message_boxes.empty());
    EXPECT_EQ(os.read_file_bytes(stage + "RPARA.DAT"), "/q");
    EXPECT_EQ(os.read_file_bytes(stage + "DATA.BIN"), "data");
    ASSERT_EQ(os.processes.size(), 1u);
    EXPECT_EQ(os.processes[0].command_line, stage + "inst.exe /SILENT");
  } else {
    ASSERT_EQ(os.message_boxes.size(), 1u);
    EXPECT_EQ(os.message_boxes[0].text, startup_text::kNoTempName);
    EXPECT_TRUE(os.processes.empty());
    EXPECT_FALSE(os.has(stage));
    EXPECT_FALSE(os.has(os.temp + "TW" + hex + ".TMP"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, LengthLimit,
    ::testing::Values(LimitCase{"longest_temp_folder", kLongestTempFolder, 0xFFFF, 3},
                      LimitCase{"one_more_character", kLongestTempFolder + 1, 0x1A, kExitNoTempName},
                      LimitCase{"five_digit_unique_number", kLongestTempFolder, 0x10000, kExitNoTempName}),
    [](const ::testing::TestParamInfo<LimitCase> &row) { return row.param.what; });

INSTANTIATE_TEST_SUITE_P(Modes, WholeRun,
                         ::testing::Values(WholeRunCase{1, 3, "C:\\Temp\\TW1A\\inst.exe /SILENT", false},
                                           WholeRunCase{0, 0, "C:\\Temp\\TW1A\\inst.exe /STANDARD", true},
                                           WholeRunCase{2, 0, "C:\\Temp\\TW1A\\inst.exe /STANDARD", false}));

}  // namespace
