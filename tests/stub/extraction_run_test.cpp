// The run on the dialog's first timer tick, over a scripted engine.
#include "dialog/extraction_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog/entry_name.h"
#include "startup/staging_folder.h"
#include "stub_fixtures.h"

namespace {

using platform::FakeOs;
using stub_test::RecordingDialog;
using stub_test::ScriptedEngine;
using Calls = std::vector<std::string>;

// The staging folder, ending in a backslash. The fixtures pass it as both folder arguments.
const char kStage[] = "C:\\Temp\\TW1A\\";

class ExtractionRun : public ::testing::Test {
 protected:
  // process_exit_code is shared state that the launch steps write, so each test resets it.
  void SetUp() override {
    process_exit_code = 0;
    os.make_folder(kStage);
  }
  // Adds entries FILEi.DAT with content "data i" and result 0, numbered from 1.
  void add_entries(int count) {
    for (int i = 1; i <= count; ++i) {
      engine.entries.push_back({"FILE" + std::to_string(i) + ".DAT", "data " + std::to_string(i), 0});
    }
  }
  void extract() { extract_all(os, engine, dialog, kStage, kStage); }
  // Delivers one timer tick with the given id and run mode, and returns whether the run handled
  // it.
  bool tick(unsigned id, std::int32_t mode) {
    return on_extract_timer(os, engine, dialog, id, mode, kStage, kStage);
  }

  FakeOs os;
  ScriptedEngine engine{os};
  RecordingDialog dialog;
};

// The run counts TWDATA.ARJ once and asks for entries 1 to count in order, each into NEWFILE.TMP.
// It moves each one to its own name and leaves no temporary file behind. The dialog gets the range
// and a step size of 1, then a pump before each entry and a step after each success.
TEST_F(ExtractionRun, ExtractsEveryEntryUnderItsOwnNameWithOneStepEach) {
  add_entries(3);
  extract();
  EXPECT_EQ(engine.counted_paths, std::vector<std::string>{"C:\\Temp\\TW1A\\TWDATA.ARJ"});
  EXPECT_EQ(engine.asked, (std::vector<int>{1, 2, 3}));
  for (const std::string &path : engine.output_paths) EXPECT_EQ(path, "C:\\Temp\\TW1A\\NEWFILE.TMP");
  EXPECT_EQ(dialog.calls, (Calls{"range 0..3", "step size 1", "pump", "step", "pump", "step", "pump", "step"}));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\FILE" + std::to_string(i) + ".DAT"), "data " + std::to_string(i));
  }
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\NEWFILE.TMP"));
}

// A non-zero result on entry 5 ends the run there. Four steps are made, entry 6 is never asked
// for, and the failed output stays in NEWFILE.TMP.
TEST_F(ExtractionRun, StopsAtTheFirstFailingEntry) {
  add_entries(7);
  engine.entries[4].result = 106;  // entry 5 damaged
  extract();
  EXPECT_EQ(engine.asked, (std::vector<int>{1, 2, 3, 4, 5}));  // entry 6 never asked for
  EXPECT_EQ(dialog.steps, 4);
  EXPECT_TRUE(os.has("C:\\Temp\\TW1A\\FILE4.DAT"));
  EXPECT_FALSE(os.has("C:\\Temp\\TW1A\\FILE5.DAT"));
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\NEWFILE.TMP"), "data 5");
}

// A result of 0x10000 has low 16 bits of zero, so it counts as success and both entries step.
TEST_F(ExtractionRun, OnlyTheLow16BitsOfAResultCount) {
  add_entries(2);
  engine.entries[0].result = 0x10000;
  extract();
  EXPECT_EQ(dialog.steps, 2);
}

// RPARA.DAT already exists in the stage, so the extracted entry cannot take its name. The existing
// file stays unchanged, the output stays in NEWFILE.TMP, and the step is still made. resize(1)
// keeps only the renamed entry.
TEST_F(ExtractionRun, TakenNameKeepsTheTemporaryFileAndTheBarStillSteps) {
  add_entries(2);
  engine.entries[0].name = "RPARA.DAT";
  os.write_file_bytes("C:\\Temp\\TW1A\\RPARA.DAT", "/tail");
  engine.entries.resize(1);
  extract();
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\RPARA.DAT"), "/tail");
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\NEWFILE.TMP"), "data 1");
  EXPECT_EQ(dialog.steps, 1);
}

// A count that fails with 103 sets the range to 0..103. The run asks for entry 1, fails on it and
// stops after one pump with no step.
TEST_F(ExtractionRun, FailedCountIsTakenAsTheNumberOfEntries) {
  engine.count_override = true;
  engine.count_result = 103;  // archive cannot be opened
  extract();
  EXPECT_EQ(engine.asked, std::vector<int>{1});
  EXPECT_EQ(dialog.calls, (Calls{"range 0..103", "step size 1", "pump"}));
}

// 0x8001 has its sign bit set as a 16-bit value. The run ends before setting the range or asking
// for any entry.
TEST_F(ExtractionRun, NegativeCountEndsBeforeTheBarIsTouched) {
  engine.count_override = true;
  engine.count_result = 0x8001;  // negative as a 16-bit value
  extract();
  EXPECT_TRUE(dialog.calls.empty());
  EXPECT_TRUE(engine.asked.empty());
}

// With zero entries, the range and step size are set but there is no pump and nothing is asked
// for.
TEST_F(ExtractionRun, EmptyArchiveSetsTheRangeOnly) {
  extract();
  EXPECT_EQ(dialog.calls, (Calls{"range 0..0", "step size 1"}));
}

// Names that would put a file outside the staging folder fail the entry.
class EscapingName : public ExtractionRun, public ::testing::WithParamInterface<const char *> {};

TEST_P(EscapingName, FailsTheEntry) {
  os.make_folder("C:\\Temp\\TW1A\\sub\\");
  add_entries(3);
  engine.entries[1].name = GetParam();
  extract();
  EXPECT_EQ(engine.asked, (std::vector<int>{1, 2}));
  EXPECT_EQ(dialog.steps, 1);
  EXPECT_FALSE(os.has("C:\\Temp\\EVIL.EXE"));
  EXPECT_FALSE(os.has("C:\\EVIL.EXE"));
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TW1A\\NEWFILE.TMP"), "data 2");
}

INSTANTIATE_TEST_SUITE_P(Names, EscapingName,
                         ::testing::Values("..\\EVIL.EXE", "../EVIL.EXE", "sub\\..\\..\\EVIL.EXE", "\\EVIL.EXE",
                                           "/EVIL.EXE", "C:EVIL.EXE", "C:\\EVIL.EXE", "..", "... \\EVIL.EXE",
                                           ". .\\EVIL.EXE"));

// Nested names under the stage are accepted, as are names that begin with a dot or contain dots,
// as long as no path part is just dots.
TEST(EntryName, PlainAndNestedNamesStayInside) {
  for (const char *name : {"SETUP.EXE", "inst.exe", "sub\\FILE.TXT", ".profile", "a..b", "..x", "x.."}) {
    EXPECT_TRUE(is_contained_entry_name(name)) << name;
  }
}

// The stage path plus a 250-character name is too long. Entry 1 fails, nothing steps and entry 2
// is never asked for.
TEST_F(ExtractionRun, NameTooLongForThePathFailsTheEntry) {
  add_entries(2);
  engine.entries[0].name = std::string(250, 'n');
  extract();
  EXPECT_EQ(engine.asked, std::vector<int>{1});
  EXPECT_EQ(dialog.steps, 0);
}

// The timer tick as a whole.
TEST_F(ExtractionRun, OtherTimersAreNotTheRuns) {
  // Only timer id 100 belongs to the run. Any other id returns false and touches neither the
  // dialog nor any process.
  EXPECT_FALSE(tick(101, 0));
  EXPECT_TRUE(dialog.calls.empty());
  EXPECT_TRUE(os.processes.empty());
}

// A tick with id 100 kills its timer first so it cannot fire again, then runs the extraction,
// hides the dialog and ends it with 2. It starts the setup program once, even though entry 1
// failed.
TEST_F(ExtractionRun, TickRunsEveryStepInOrderEvenAfterAFailedEntry) {
  add_entries(2);
  engine.entries[0].result = 106;
  EXPECT_TRUE(tick(100, 2));
  EXPECT_EQ(dialog.calls, (Calls{"kill_timer 100", "range 0..2", "step size 1", "pump", "hide", "end_dialog 2"}));
  ASSERT_EQ(os.processes.size(), 1u);
}

struct CleanupCase {
  std::int32_t mode;
  bool copied;
};

class CleanupTool : public ExtractionRun, public ::testing::WithParamInterface<CleanupCase> {};

// TWDELTMP.EXE is copied from the stage to its parent folder only in mode 0, overwriting any older
// copy there. In every other mode the older copy stays.
TEST_P(CleanupTool, IsCopiedToTheParentInModeZeroOnly) {
  engine.entries.push_back({"TWDELTMP.EXE", "cleanup tool", 0});
  os.write_file_bytes("C:\\Temp\\TWDELTMP.EXE", "older copy");
  tick(100, GetParam().mode);
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TWDELTMP.EXE"), GetParam().copied ? "cleanup tool" : "older copy");
}

INSTANTIATE_TEST_SUITE_P(Modes, CleanupTool,
                         ::testing::Values(CleanupCase{0, true}, CleanupCase{1, false}, CleanupCase{2, false},
                                           CleanupCase{-1, false}));

// The parent is found from the backslash before the trailing one. "TW1A\" has no such backslash,
// so nothing is copied, and empty or null folders must return without copying.
TEST(StageCleanupTool, TargetIsTheFolderAboveAndNeedsABackslash) {
  FakeOs os;
  os.make_folder("C:\\Temp\\TW1A\\");
  os.write_file_bytes("C:\\Temp\\TW1A\\TWDELTMP.EXE", "tool");
  stage_cleanup_tool(os, "C:\\Temp\\TW1A\\");
  EXPECT_EQ(os.read_file_bytes("C:\\Temp\\TWDELTMP.EXE"), "tool");

  // No backslash before the trailing one: no parent to copy to.
  os.make_folder("TW1A\\");
  os.write_file_bytes("TW1A\\TWDELTMP.EXE", "x");
  stage_cleanup_tool(os, "TW1A\\");
  EXPECT_FALSE(os.has("TWDELTMP.EXE"));
  stage_cleanup_tool(os, "");
  stage_cleanup_tool(os, nullptr);
}

TEST(StageCleanupTool, MissingToolCopiesNothing) {
  FakeOs os;
  os.make_folder("C:\\Temp\\TW1A\\");
  stage_cleanup_tool(os, "C:\\Temp\\TW1A\\");
  EXPECT_FALSE(os.has("C:\\Temp\\TWDELTMP.EXE"));
}

// The setup launch.
struct LaunchCase {
  std::int32_t mode;
  const char *command_line;
  bool waits;
};

class SetupLaunch : public ::testing::TestWithParam<LaunchCase> {};

// The setup program is started by its full path in the stage. Mode 1 adds /SILENT, waits, and
// takes the child's exit code 3 as process_exit_code. Every other mode adds /STANDARD, does not
// wait and keeps 0. Both handles are closed in every case.
TEST_P(SetupLaunch, StartsTheSetupProgramByItsFullPath) {
  FakeOs os;
  process_exit_code = 0;
  os.child_exit_code = 3;
  launch_setup(os, GetParam().mode, "C:\\Temp\\TW 1A\\");
  ASSERT_EQ(os.processes.size(), 1u);
  EXPECT_EQ(os.processes[0].application_name, "C:\\Temp\\TW 1A\\inst.exe");
  EXPECT_EQ(os.processes[0].command_line, GetParam().command_line);
  if (GetParam().waits) {
    EXPECT_EQ(os.events, (Calls{"wait", "exit code", "close process", "close thread"}));
    EXPECT_EQ(process_exit_code, 3u);
  } else {
    EXPECT_EQ(os.events, (Calls{"close process", "close thread"}));
    EXPECT_EQ(process_exit_code, 0u);
  }
  EXPECT_EQ(os.open_handles(), 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, SetupLaunch,
                         ::testing::Values(LaunchCase{1, "C:\\Temp\\TW 1A\\inst.exe /SILENT", true},
                                           LaunchCase{0, "C:\\Temp\\TW 1A\\inst.exe /STANDARD", false},
                                           LaunchCase{2, "C:\\Temp\\TW 1A\\inst.exe /STANDARD", false},
                                           LaunchCase{-1, "C:\\Temp\\TW 1A\\inst.exe /STANDARD", false}));

// One failure case: where the launch breaks, the events expected in order, and the exit code
// expected afterwards.
struct LaunchFailure {
  const char *what;
  std::int32_t mode;
  bool start_fails;
  std::uint32_t wait_result;
  bool exit_code_fails;
  Calls events;
  std::uint32_t exit_code;
};

class SetupLaunchFailure : public ::testing::TestWithParam<LaunchFailure> {};

// Silent mode must not end with 0 when the setup program did not run to a
// known end; standard mode never waits and keeps 0.
TEST_P(SetupLaunchFailure, EndsSilentModeWithItsOwnCodeAndClosesWhatWasOpened) {
  FakeOs os;
  process_exit_code = 0;
  os.child_exit_code = 3;
  os.start_process_fails = GetParam().start_fails;
  os.wait_result = GetParam().wait_result;
  os.exit_code_fails = GetParam().exit_code_fails;
  launch_setup(os, GetParam().mode, "C:\\Temp\\TW1A\\");
  EXPECT_EQ(os.events, GetParam().events);
  EXPECT_EQ(process_exit_code, GetParam().exit_code);
  EXPECT_EQ(os.open_handles(), 0);
}

// If the start fails, no handles exist and no events happen. A failed wait skips the exit-code
// query. Only silent mode replaces 0 with kExitSetupNotRun.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupLaunchFailure,
    ::testing::Values(LaunchFailure{"not_started", 1, true, 0, false, {}, kExitSetupNotRun},
                      LaunchFailure{"wait_failed", 1, false, platform::kWaitFailed, false,
                                    {"wait", "close process", "close thread"}, kExitSetupNotRun},
                      LaunchFailure{"no_exit_code", 1, false, 0, true,
                                    {"wait", "exit code", "close process", "close thread"}, kExitSetupNotRun},
                      LaunchFailure{"not_started_standard", 0, true, 0, false, {}, 0},
                      LaunchFailure{"not_started_mode_2", 2, true, 0, false, {}, 0}),
    [](const ::testing::TestParamInfo<LaunchFailure> &row) { return row.param.what; });

// The folder is "C:\", then kLongestStagingFolder - 4 letters, then "\", which is exactly the
// longest staging length. The command line must still hold the whole folder, the name and the
// switch.
TEST(SetupLaunchLongFolder, CommandLineForTheLongestStagingFolderIsWhole) {
  FakeOs os;
  const std::string folder = "C:\\" + std::string(kLongestStagingFolder - 4, 'f') + "\\";
  ASSERT_EQ(folder.size(), kLongestStagingFolder);
  launch_setup(os, 0, folder.c_str());
  ASSERT_EQ(os.processes.size(), 1u);
  EXPECT_EQ(os.processes[0].command_line, folder + "inst.exe /STANDARD");
}

// The dialog's small decisions.
struct IconCase {
  int client_width;
  int expected_x;
};

class MinimisedIcon : public ::testing::TestWithParam<IconCase> {};

// The expected x values show truncation toward zero. At width 0 the result is -15, where rounding
// down would give -16. At 37 and 36 the results differ by one.
TEST_P(MinimisedIcon, IsCentredWithTruncatingDivision) {
  const IconOrigin origin = minimised_icon_origin(GetParam().client_width, 36, 32, 32);
  EXPECT_EQ(origin.x, GetParam().expected_x);
  EXPECT_EQ(origin.y, 2);
}

INSTANTIATE_TEST_SUITE_P(Widths, MinimisedIcon,
                         ::testing::Values(IconCase{37, 3}, IconCase{36, 2}, IconCase{0, -15}, IconCase{32, 0}));

// Only run mode 1 hides the window. Only a key-down message (0x0100) for Escape (0x1B) is
// swallowed, and other keys or other message kinds with Escape pass through.
TEST(DialogRules, OnlySilentModeHidesAndOnlyEscapeIsSwallowed) {
  EXPECT_TRUE(should_hide_window(1));
  for (std::int32_t mode : {0, 2, -1}) EXPECT_FALSE(should_hide_window(mode)) << mode;
  EXPECT_TRUE(is_swallowed_key(0x0100, 0x1B));
  EXPECT_FALSE(is_swallowed_key(0x0100, 0x0D));  // Enter
  EXPECT_FALSE(is_swallowed_key(0x0101, 0x1B));  // key up
  EXPECT_FALSE(is_swallowed_key(0x0102, 0x1B));  // character
}

}  // namespace
