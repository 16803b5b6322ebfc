// The start-up from the guard to the dialog hand-off, through the OS double.
#include "startup/startup_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "startup/command_line.h"
#include "startup/parameter_file.h"
#include "startup/staging_folder.h"
#include "startup/startup_messages.h"
#include "stub_fixtures.h"

namespace {

using platform::FakeOs;
using stub_test::installer_image;
using stub_test::RecordingLauncher;

// Expected message-box texts, compared whole with EXPECT_EQ, so each character and line break must
// match what the start-up shows. kInternalTwoBreaks and kInternalOneBreak differ only in the break
// before the last line, which tells the name-without-dot failure apart from the later extraction
// failures.
const char kAlreadyRunning[] =
    "The installation is already running on this system.\nInstallation cannot proceed further.\n\nAborting Installation";
const char kNoModule[] = "Internal error occured.Installation cannot procced further.\n\nAborting Installation";
const char kNoTemp[] =
    "Could not get the Temp folder location.Installation cannot procced further.\n\nAborting Installation";
const char kNoTempName[] =
    "Could not get the Temp folder name.Installation cannot procced further.\n\nAborting Installation";
const char kInternalTwoBreaks[] =
    "Internal error occured while extracting files for installation.\nInstallation cannot procced further.\n\n"
    "Aborting Installation";
const char kCannotCreate[] =
    "Cannot create folder for extracting installation files.\nInstallation cannot procced further.\nAborting Installation";
const char kInternalOneBreak[] =
    "Internal error occured while extracting files for installation.\nInstallation cannot procced further.\n"
    "Aborting Installation";
const char kCorrupt[] =
    "The Installation files seems to be corrupt.\nPlease contact your Vendor.\nInstallation cannot procced further";
// Caption expected on every box except the length-mismatch row, which expects a differently cased
// caption.
const char kCaption[] = "Tarnwell Installer";

// Each test gets a fresh FakeOs whose running module already holds a complete installer image, so
// a plain run() succeeds. Tests that need other input overwrite the module or the double's
// settings before calling run().
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    // process_exit_code is not a fixture member but the variable RecordingLauncher writes, so it
    // is reset here. Without this, a code left by an earlier test could reach
    // ExitCodeIsZeroWhenTheDialogLeavesNone.
    process_exit_code = 0;
    // A 5000-byte pattern that does not simply repeat every 256 bytes, so a copy taken from a
    // shifted offset fails the byte comparison of the staged archive.
    archive = stub_test::patterned_bytes(5000);
    // Run mode 0 and the default 512-byte stub, with the archive appended after it.
    os.write_file_bytes(os.module, installer_image(archive, 0));
  }
  // The tail is passed as the command-line text after the program name, and the result is the
  // process exit code run_startup ends with.
  std::uint32_t run(const char *tail = "") { return run_startup(os, tail, launcher, state); }

  FakeOs os;
  RecordingLauncher launcher;
  StartupState state;
  std::string archive;
};

TEST_F(Startup, CompleteRunHandsTheStagedArchiveToTheDialog) {
  // A non-zero code, so the returned 3 shows that the exit code is taken from what the dialog
  // left.
  launcher.exit_code_to_leave = 3;
  EXPECT_EQ(run(), 3u);

  EXPECT_TRUE(os.message_boxes.empty());
  EXPECT_TRUE(os.library_search_restricted);
  EXPECT_EQ(launcher.runs, 1);
  // The dialog gets the staging folder with a trailing backslash, while state.staging_path keeps
  // it without one. Both come from the system's unique temp name C:\Temp\TW1A.TMP with its
  // extension dropped.
  EXPECT_EQ(launcher.folder, "C:\\Temp\\TW1A\\");
  EXPECT_EQ(launcher.mode, 0);
  EXPECT_STREQ(state.staging_path, "C:\\Temp\\TW1A");
  EXPECT_NE(state.instance_mutex, nullptr);
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\TWDATA.ARJ"), archive);
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A.TMP"));  // only the name was wanted
  // The default tail is empty, so no parameter file is written.
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\RPARA.DAT"));
  // Every file descriptor the run opened has been closed again.
  EXPECT_EQ(os.open_descriptors(), 0);
}

// Relies on SetUp's reset and on exit_code_to_leave starting at 0.
TEST_F(Startup, ExitCodeIsZeroWhenTheDialogLeavesNone) { EXPECT_EQ(run(), 0u); }

// One refused start-up: arrange breaks the OS double before the run. The run must then show
// exactly one box with text and caption, and end with exit_code.
struct FailureCase {
  const char *what;
  std::function<void(FakeOs &)> arrange;
  std::uint32_t exit_code;
  const char *text;
  const char *caption;
};

class StartupFailure : public Startup, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailure, ShowsItsBoxAndEndsWithItsCode) {
  GetParam().arrange(os);
  // A non-empty tail, so the missing parameter file checked below shows that each failure stops
  // before the tail would be written.
  EXPECT_EQ(run("/x"), GetParam().exit_code);
  ASSERT_EQ(os.message_boxes.size(), 1u);
  EXPECT_EQ(os.message_boxes[0].text, GetParam().text);
  EXPECT_EQ(os.message_boxes[0].caption, GetParam().caption);
  // No failure may reach the dialog.
  EXPECT_EQ(launcher.runs, 0);
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\RPARA.DAT"));
  EXPECT_EQ(os.open_descriptors(), 0);
}

// The rows cover the instance guard, the module path, the temp folder and its unique name, the
// staging folder, the installer's own bytes and the archive copy. Both ways the guard can fail
// give the same box, and a 303-character module path is refused like a failing module-path call.
const FailureCase kFailures[] = {
    {"another_installer_runs", [](FakeOs &o) { o.taken_mutex_names.insert("Tarnwell Unpack Mutex 1.0"); }, 0,
     kAlreadyRunning, kCaption},
    {"mutex_cannot_be_made", [](FakeOs &o) { o.create_mutex_fails = true; }, 0, kAlreadyRunning, kCaption},
    {"no_module_path", [](FakeOs &o) { o.module_path_fails = true; }, 0, kNoModule, kCaption},
    {"module_path_cut_short", [](FakeOs &o) { o.module = "C:\\" + std::string(300, 'm'); }, 0, kNoModule, kCaption},
    {"no_temp_folder", [](FakeOs &o) { o.temp_folder_fails = true; }, 126, kNoTemp, kCaption},
    {"temp_folder_too_long", [](FakeOs &o) { o.temp = "C:\\" + std::string(270, 't') + "\\"; }, 126, kNoTemp,
     kCaption},
    {"no_temp_name", [](FakeOs &o) { o.unique_temp_fails = true; }, 127, kNoTempName, kCaption},
    {"temp_name_without_dot", [](FakeOs &o) { o.unique_temp_override = "C:\\Temp\\TW1A"; }, 0, kInternalTwoBreaks,
     kCaption},
    // Too long for the later steps: refused before the name is asked for, or
    // when the system's name turns out longer than it may be.
    {"temp_folder_leaves_no_room",
     [](FakeOs &o) {
       // One character beyond kLongestTempFolder.
       o.temp = stub_test::long_folder(kLongestTempFolder + 1);
       // The folder exists, so only its length can cause the refusal.
       o.make_folder(o.temp);
     },
     127, kNoTempName, kCaption},
    {"staging_path_leaves_no_room",
     [](FakeOs &o) { o.unique_temp_override = "C:\\Temp\\" + std::string(240, 'd') + ".TMP"; }, 127, kNoTempName,
     kCaption},
    {"folder_cannot_be_made", [](FakeOs &o) { o.create_folder_fails = true; }, 0, kCannotCreate, kCaption},
    {"executable_cannot_be_opened", [](FakeOs &o) { o.module = "C:\\Installers\\missing.exe"; }, 0,
     kInternalOneBreak, kCaption},
    {"descriptor_cut_short", [](FakeOs &o) { o.write_file_bytes(o.module, std::string(36, 'M')); }, 0,
     kInternalOneBreak, kCaption},
    {"length_mismatch",
     [](FakeOs &o) { o.write_file_bytes(o.module, installer_image(std::string(100, 'a'), 0) + "X"); }, 130, kCorrupt,
     "Tarnwell installer"},
    {"archive_copy_fails",
     [](FakeOs &o) {
       // A 9000-byte archive against a 4096-byte write budget, so copying it out of the installer
       // into the staging folder cannot finish.
       o.write_file_bytes(o.module, installer_image(std::string(9000, 'a'), 0));
       o.write_budget = 4096;
     },
     129, kInternalOneBreak, kCaption},
};

// Each row's what becomes its test name, as in
// Rows/StartupFailure.ShowsItsBoxAndEndsWithItsCode/no_temp_folder.
INSTANTIATE_TEST_SUITE_P(Rows, StartupFailure, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase> &row) { return row.param.what; });

// mode is the run-mode byte written into the installer and exit_code the result expected. box says
// whether the internal-error box must show, and windowless_runs how often run_without_window must
// be called.
struct NoDialogCase {
  std::int32_t mode;
  std::uint32_t exit_code;
  bool box;
  int windowless_runs;
};

class StartupWithoutDialog : public Startup, public ::testing::WithParamInterface<NoDialogCase> {};

// Silent mode goes on without a window and ends with the setup program's
// code; standard mode stops with the internal-error box and its own code.
TEST_P(StartupWithoutDialog, SilentRunGoesOnStandardRunStops) {
  os.write_file_bytes(os.module, installer_image(archive, static_cast<std::int8_t>(GetParam().mode)));
  // run_dialog still records its call but then returns false, as when no dialog window can be
  // made.
  launcher.dialog_can_be_made = false;
  launcher.exit_code_to_leave = 3;
  EXPECT_EQ(run(), GetParam().exit_code);
  // In every row the dialog is tried exactly once.
  EXPECT_EQ(launcher.runs, 1);
  EXPECT_EQ(launcher.windowless_runs, GetParam().windowless_runs);
  if (GetParam().box) {
    ASSERT_EQ(os.message_boxes.size(), 1u);
    EXPECT_EQ(os.message_boxes[0].text, kInternalOneBreak);
    EXPECT_EQ(os.message_boxes[0].caption, kCaption);
  } else {
    EXPECT_TRUE(os.message_boxes.empty());
    EXPECT_EQ(launcher.folder, "C:\\Temp\\TW1A\\");
  }
}

// Only mode 1 goes on without a window and returns the 3 the setup program left. Modes 0 and 2 end
// with kExitNoDialog and the box.
INSTANTIATE_TEST_SUITE_P(Modes, StartupWithoutDialog,
                         ::testing::Values(NoDialogCase{1, 3, false, 1}, NoDialogCase{0, kExitNoDialog, true, 0},
                                           NoDialogCase{2, kExitNoDialog, true, 0}));

// A two-byte module lets the start-up create the staging folder but gives it no descriptor to
// read. The run ends with exit code 0, and the folder is not removed.
TEST_F(Startup, FailureAfterTheFolderLeavesTheEmptyFolderBehind) {
  os.write_file_bytes(os.module, "MZ");
  EXPECT_EQ(run(), 0u);
  EXPECT_TRUE(os.is_folder("C:\\Temp\\TW1A"));
}

// Zero bytes where the descriptor sits end the run with 130, the length-mismatch code, and no
// archive file appears in the staging folder.
TEST_F(Startup, CorruptInstallerCreatesNoArchiveCopy) {
  os.write_file_bytes(os.module, std::string(600, '\0'));  // descriptor never filled
  EXPECT_EQ(run(), 130u);
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\TWDATA.ARJ"));
}

// byte is the signed run-mode byte written into the installer, and mode is the 32-bit value the
// dialog must receive.
struct RunModeCase {
  std::int8_t byte;
  std::int32_t mode;
};

class StartupRunMode : public Startup, public ::testing::WithParamInterface<RunModeCase> {};

// The byte is read as signed and widened, so 0xFF arrives as -1 and 0x80 as -128, not as 255 or
// 128.
TEST_P(StartupRunMode, ReachesTheDialogSignExtended) {
  os.write_file_bytes(os.module, installer_image(archive, GetParam().byte));
  run();
  EXPECT_EQ(launcher.mode, GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Bytes, StartupRunMode,
                         ::testing::Values(RunModeCase{0, 0}, RunModeCase{1, 1}, RunModeCase{2, 2},
                                           RunModeCase{-1, -1}, RunModeCase{-128, -128}));

// The parameter file carries the tail byte for byte, whole, and only the new one.
struct ParameterCase {
  const char *what;
  std::string tail;
};

class ParameterFile : public Startup, public ::testing::WithParamInterface<ParameterCase> {};

// The tail is passed as given, so the file must hold it unchanged.
TEST_P(ParameterFile, HoldsExactlyTheTail) {
  run(GetParam().tail.c_str());
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\RPARA.DAT"), GetParam().tail);
}

// blanks_kept keeps doubled and trailing blanks. longer_than_a_path is 5004 characters and must be
// written whole.
INSTANTIATE_TEST_SUITE_P(Tails, ParameterFile,
                         ::testing::Values(ParameterCase{"blanks_kept", "-a  /x "},
                                           ParameterCase{"longer_than_a_path", std::string(5000, 'p') + " end"}),
                         [](const ::testing::TestParamInfo<ParameterCase> &row) { return row.param.what; });

TEST_F(Startup, EmptyTailWritesNoParameterFile) {
  // command_line_tail leaves nothing after the program name and its trailing blanks, and an empty
  // tail writes no parameter file.
  run(command_line_tail("setup.exe   "));
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\RPARA.DAT"));
}

// The 29-byte older file must be replaced by the 4-byte new tail, not overwritten at its start
// with the rest left behind. The folder is passed with its trailing backslash.
TEST_F(Startup, ParameterFileReplacesALongerOlderOne) {
  os.make_folder("C:\\Stage\\");
  os.write_file_bytes("C:\\Stage\\RPARA.DAT", "an older and much longer tail");
  write_parameter_file(os, "C:\\Stage\\", "/new");
  EXPECT_EQ(os.read_file_bytes("C:\\Stage\\RPARA.DAT"), "/new");
  EXPECT_EQ(os.open_descriptors(), 0);
}

// The guard.
struct OsCase {
  // platform_id and major set the double's version. code is what classify_os must return, and
  // mutex_name is the one name the guard must create.
  std::uint32_t platform_id;
  std::uint32_t major;
  int code;
  const char *mutex_name;
};

class Guard : public ::testing::TestWithParam<OsCase> {};

// The guard creates one mutex whose name depends on the system version, and keeps its handle open
// when no other installer holds the name.
TEST_P(Guard, NamesTheMutexAfterTheSystem) {
  FakeOs os;
  os.version = {GetParam().platform_id, GetParam().major};
  EXPECT_EQ(classify_os(os), GetParam().code);
  platform::Handle mutex = nullptr;
  EXPECT_EQ(is_already_running(os, mutex), 0);
  EXPECT_NE(mutex, nullptr);
  EXPECT_EQ(os.open_handles(), 1);  // held, never closed
  ASSERT_EQ(os.mutex_names.size(), 1u);
  EXPECT_EQ(os.mutex_names[0], GetParam().mutex_name);
}

INSTANTIATE_TEST_SUITE_P(Versions, Guard,
                         ::testing::Values(OsCase{2, 3, 1004, "Tarnwell Unpack Mutex 1.0"},
                                           OsCase{2, 4, 1004, "Tarnwell Unpack Mutex 1.0"},
                                           OsCase{2, 5, 1005, "Global\\Tarnwell Unpack Mutex 1.0"},
                                           OsCase{2, 6, 1000, "Tarnwell Unpack Mutex 1.0"},
                                           OsCase{2, 10, 1000, "Tarnwell Unpack Mutex 1.0"},
                                           OsCase{1, 4, 1000, "Tarnwell Unpack Mutex 1.0"},
                                           OsCase{0, 5, 1000, "Tarnwell Unpack Mutex 1.0"}),
                         [](const ::testing::TestParamInfo<OsCase> &param_info) {
                           // Names such as platform2_major5.
                           return "platform" + std::to_string(param_info.param.platform_id) + "_major" +
                                  std::to_string(param_info.param.major);
                         });

// When the name is already taken, the guard reports 1, closes the handle it got and leaves mutex
// null.
TEST(GuardTaken, ClosesItsHandleAndReportsAnotherInstaller) {
  FakeOs os;
  os.taken_mutex_names.insert("Tarnwell Unpack Mutex 1.0");
  platform::Handle mutex = nullptr;
  EXPECT_EQ(is_already_running(os, mutex), 1);
  EXPECT_EQ(mutex, nullptr);
  EXPECT_EQ(os.open_handles(), 0);
}

}  // namespace
