// twpack archive and build as a script sees them: how much they say with -q
// and -v, and an archive written to standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "twpack_runner.h"

namespace {

using fixture::run_twpack;
using fixture::RunOptions;

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// Each test gets a fresh payload folder holding inst.exe of 13 bytes and LOG.TXT of 4000 'l'
// bytes, plus a stub file for build.
class PackCommandsTest : public testing::Test {
 protected:
  PackCommandsTest() {
    std::filesystem::create_directory(payload_);
    scratch_.write("payload/inst.exe", "setup program");
    scratch_.write("payload/LOG.TXT", std::string(4000, 'l'));
    stub_ = scratch_.write("stub.exe", fixture::fake_stub());
  }

  fixture::ScratchFolder scratch_;
  // Declared after scratch_ because members are initialised in declaration order, and this
  // initialiser needs scratch_ built first.
  const std::string payload_ = scratch_ / "payload";
  std::string stub_;
};

TEST_F(PackCommandsTest, QuietSaysNothingAndVerboseEveryEntry) {
  const struct {
    std::vector<std::string> args;
  } commands[] = {
      {{"archive", "-o", scratch_ / "out.arj", payload_}},
      {{"build", "--stub", stub_, "-o", scratch_ / "SETUP.EXE", payload_}},
  };
  for (const auto &command : commands) {
    std::vector<std::string> quiet = command.args;
    // -q and --verbose go straight after the command name, ahead of its other options.
    quiet.insert(quiet.begin() + 1, "-q");
    const fixture::RunResult silent = run_twpack(quiet);
    EXPECT_EQ(silent.exit_status, 0) << silent.err;
    EXPECT_EQ(silent.out, "");
    EXPECT_EQ(silent.err, "");

    std::vector<std::string> verbose = command.args;
    verbose.insert(verbose.begin() + 1, "--verbose");
    const fixture::RunResult loud = run_twpack(verbose);
    EXPECT_EQ(loud.exit_status, 0) << loud.err;
    EXPECT_TRUE(contains(loud.out, "added   LOG.TXT  (4000 bytes, ")) << loud.out;
    // inst.exe is kept unpacked: 13 bytes packed from 13, which is 100.0%.
    EXPECT_TRUE(contains(loud.out, "added   inst.exe  (13 bytes, 13 packed, 100.0%, method stored)\n")) << loud.out;
  }
  const fixture::RunResult build = run_twpack({"build", "-v", "--stub", stub_, "-o", scratch_ / "SETUP.EXE", payload_});
  // With -v, build also names the stub and its size.
  EXPECT_TRUE(contains(build.out, "stub    " + stub_ + "  (256 bytes)\n")) << build.out;
}

TEST_F(PackCommandsTest, ArchiveToStandardOutput) {
  const fixture::RunResult written = run_twpack({"archive", "-o", "-", "-v", payload_});
  ASSERT_EQ(written.exit_status, 0) << written.err;
  // What is said goes to stderr; stdout carries the archive alone.
  EXPECT_TRUE(contains(written.err, "added   inst.exe  (")) << written.err;
  EXPECT_TRUE(contains(written.err, "(standard output): 2 entries\n")) << written.err;
  // The archive must start with the same two bytes it ends with; the length argument keeps the two
  // trailing zero bytes, which a bare literal would cut off.
  ASSERT_GT(written.out.size(), 4u);
  EXPECT_EQ(written.out.substr(0, 2), "\x60\xEA");
  EXPECT_EQ(written.out.substr(written.out.size() - 4), std::string("\x60\xEA\0\0", 4));

  const std::string copy = scratch_.write("copy.arj", written.out);
  // The written bytes go back in through standard input, and both entries must test OK.
  const fixture::RunResult tested = run_twpack({"test", "-"}, RunOptions{{}, copy});
  EXPECT_EQ(tested.exit_status, 0) << tested.err;
  EXPECT_TRUE(contains(tested.out, "OK      LOG.TXT\nOK      inst.exe\n2 entries tested, 0 failed\n")) << tested.out;

  // An input that cannot be read fails the run with the file named.
  const fixture::RunResult missing = run_twpack({"archive", "-o", "-", scratch_ / "nothing"});
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_TRUE(contains(missing.err, "twpack: " + scratch_ / "nothing" + ": ")) << missing.err;
  // A failed run writes nothing to stdout.
  EXPECT_EQ(missing.out, "");
}

TEST_F(PackCommandsTest, ArchivesAreNeitherTypedNorShownOnATerminal) {
  // Opens a pseudo-terminal pair; O_NOCTTY keeps either end from becoming the test's controlling
  // terminal, and the second end is handed to the run as its terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_TRUE(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
  const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  RunOptions on_terminal;
  on_terminal.terminal_fd = terminal;
  const fixture::RunResult typed = run_twpack({"test", "-"}, on_terminal);
  // Reading an archive from a terminal fails with exit 1, while writing one to a terminal is
  // refused with exit 2, the status used for usage errors.
  EXPECT_EQ(typed.exit_status, 1);
  EXPECT_TRUE(contains(typed.err, "twpack: -: standard input is a terminal")) << typed.err;
  const fixture::RunResult shown = run_twpack({"archive", "-o", "-", payload_}, on_terminal);
  EXPECT_EQ(shown.exit_status, 2);
  EXPECT_TRUE(contains(shown.err, "standard output is a terminal")) << shown.err;
  ::close(terminal);
  ::close(master);
}

}  // namespace
