// Reproducible packing: with a reference time (SOURCE_DATE_EPOCH or --mtime)
// archive and build give the same bytes whatever the clock, the files' times
// after the reference and the time zone say.
#include <gtest/gtest.h>

#include <utime.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "twpack_runner.h"

namespace {

using fixture::run_twpack;
using fixture::RunOptions;

constexpr std::time_t kReference = 1700000000;  // 2023-11-14 22:13:20 UTC

// Sets access and modification time alike; a failed ASSERT here returns only from this helper, not
// from the calling test.
void set_modified(const std::string &path, std::time_t when) {
  const utimbuf times{when, when};
  ASSERT_EQ(::utime(path.c_str(), &times), 0) << path;
}

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class ReproducibleTest : public testing::Test {
 protected:
  ReproducibleTest() {
    std::filesystem::create_directory(payload_);
    for (const char *name : {"inst.exe", "README.TXT", "DATA.BIN"}) {
      // Each payload file is 300 copies of its name's first letter followed by the name.
      files_.push_back(scratch_.write(std::string("payload/") + name, std::string(300, name[0]) + name));
    }
    stub_ = scratch_.write("stub.exe", fixture::fake_stub());
  }

  void touch_all(std::time_t when) {
    for (const std::string &file : files_) set_modified(file, when);
  }

  // The archive's and the installer's bytes, made with these settings.
  std::pair<std::string, std::string> pack(const std::vector<std::string> &environment,
                                           const std::vector<std::string> &options = {}) {
    const RunOptions run{environment, ""};
    std::vector<std::string> archive_args = {"archive", "-o", scratch_ / "out.arj"};
    std::vector<std::string> build_args = {"build", "--stub", stub_, "-o", scratch_ / "SETUP.EXE"};
    // Both commands get the same environment and extra options, placed before the payload path;
    // every call overwrites out.arj and SETUP.EXE.
    for (std::vector<std::string> *args : {&archive_args, &build_args}) {
      args->insert(args->end(), options.begin(), options.end());
      args->push_back(payload_);
      const fixture::RunResult result = run_twpack(*args, run);
      EXPECT_EQ(result.exit_status, 0) << result.err;
    }
    return {fixture::read_file(scratch_ / "out.arj"), fixture::read_file(scratch_ / "SETUP.EXE")};
  }

  fixture::ScratchFolder scratch_;
  const std::string payload_ = scratch_ / "payload";
  std::vector<std::string> files_;
  std::string stub_;
};

TEST_F(ReproducibleTest, SameBytesAfterTouchingTheFilesInAnotherTimeZone) {
  const std::string epoch = "SOURCE_DATE_EPOCH=" + std::to_string(kReference);
  // The files are newer than the reference, first by 1000 seconds and then by more than a day, in
  // zones nine hours apart; equal bytes show that such times are pinned to the reference.
  touch_all(kReference + 1000);
  const auto first = pack({epoch, "TZ=UTC0"});
  touch_all(kReference + 90000);
  const auto second = pack({epoch, "TZ=JST-9"});
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);

  // --mtime does the same, in every form, and wins over the environment.
  for (const std::string &mtime : {std::to_string(kReference), "@" + std::to_string(kReference),
                                   std::string("2023-11-14T22:13:20Z"), std::string("2023-11-14 22:13:20")}) {
    // SOURCE_DATE_EPOCH=1 must lose to --mtime, and the form without a zone still matches under a
    // TZ five hours behind UTC, so it is read as UTC.
    const auto by_option = pack({"SOURCE_DATE_EPOCH=1", "TZ=EST5"}, {"--mtime", mtime});
    EXPECT_EQ(by_option.first, first.first) << mtime;
    EXPECT_EQ(by_option.second, first.second) << mtime;
  }

  // Without a reference the zone does show, so the runs above did differ in it.
  const auto local_utc = pack({"SOURCE_DATE_EPOCH", "TZ=UTC0"});
  const auto local_japan = pack({"SOURCE_DATE_EPOCH", "TZ=JST-9"});
  // Only the archives are compared here.
  EXPECT_NE(local_utc.first, local_japan.first);
}

TEST_F(ReproducibleTest, OlderFilesKeepTheirTimesInUtcAndTheArchiveCarriesTheReference) {
  // Older than the reference, so stored unchanged.
  set_modified(files_[0], kReference - 400 * 86400);  // 2022-10-10 22:13:20 UTC
  // Newer by 5 seconds, so stored as the reference itself.
  set_modified(files_[1], kReference + 5);
  set_modified(files_[2], kReference - 1);           // 22:13:19, shown in two-second steps
  const fixture::RunResult made =
      run_twpack({"archive", "-o", scratch_ / "out.arj", payload_}, {{"SOURCE_DATE_EPOCH=1700000000", "TZ=JST-9"}, ""});
  ASSERT_EQ(made.exit_status, 0) << made.err;
  // The listing also runs under JST-9 yet shows UTC clock times, because with a reference the
  // stored fields already hold UTC.
  const fixture::RunResult listed = run_twpack({"list", scratch_ / "out.arj"}, {{"TZ=JST-9"}, ""});
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_TRUE(contains(listed.out, "2022-10-10 22:13:20  ")) << listed.out;
  EXPECT_TRUE(contains(listed.out, "2023-11-14 22:13:20  ")) << listed.out;
  // Odd seconds don't fit the two-second field: 19 becomes 9 steps, which read back as 18.
  EXPECT_TRUE(contains(listed.out, "2023-11-14 22:13:18  ")) << listed.out;
  // The main header's time field: 2023-11-14 22:13:20 as a DOS time.
  const std::string archive = fixture::read_file(scratch_ / "out.arj");
  // DOS layout: years since 1980 from bit 25, month from bit 21, day from bit 16, hour from bit
  // 11, minute from bit 5, and seconds halved in the low five bits, here 20 / 2 = 10.
  const std::uint32_t expected = (43u << 25) | (11u << 21) | (14u << 16) | (22u << 11) | (13u << 5) | 10u;
  ASSERT_GT(archive.size(), 16u);
  std::uint32_t main_time = 0;
  // Reads the four bytes from offset 12 as little-endian: the loop starts at the highest byte and
  // shifts each lower one in.
  for (int i = 3; i >= 0; --i) main_time = (main_time << 8) | static_cast<unsigned char>(archive[12 + i]);
  EXPECT_EQ(main_time, expected);
}

TEST_F(ReproducibleTest, MalformedReferenceTimesAreUsageErrorsAndWriteNothing) {
  const struct {
    std::vector<std::string> environment;
    std::vector<std::string> options;
    const char *message;
  } cases[] = {
      {{"SOURCE_DATE_EPOCH=yesterday"}, {}, "SOURCE_DATE_EPOCH: 'yesterday' is not a time"},
      {{"SOURCE_DATE_EPOCH=-5"}, {}, "SOURCE_DATE_EPOCH: '-5' is not a time"},
      {{"SOURCE_DATE_EPOCH=1.5"}, {}, "is not a time"},
      {{}, {"--mtime", "2023-13-01"}, "--mtime: '2023-13-01' is not a time"},
      {{}, {"--mtime", "2023-02-29"}, "is not a time"},
      {{}, {"--mtime", "2023-11-14T25:00:00"}, "is not a time"},
      {{}, {"--mtime", "99999999999999"}, "is not a time"},
      {{}, {"--mtime=@"}, "is not a time"},
  };
  // The cases are: not a number, negative, fractional, month 13, a leap day in a year without one,
  // hour 25, a number too large, and "@" with nothing after it.
  for (const auto &c : cases) {
    for (const char *command : {"archive", "build"}) {
      std::vector<std::string> args = {command, "-o", scratch_ / "out.bin"};
      // build also needs its stub.
      if (std::string(command) == "build") args.insert(args.end(), {"--stub", stub_});
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back(payload_);
      const fixture::RunResult result = run_twpack(args, {c.environment, ""});
      // A bad time is a usage error, exit 2, for both commands.
      EXPECT_EQ(result.exit_status, 2) << command << " " << c.message;
      EXPECT_TRUE(contains(result.err, c.message)) << result.err;
      // No output file may be left behind, not even an empty one.
      EXPECT_FALSE(std::filesystem::exists(scratch_ / "out.bin"));
    }
  }
}

}  // namespace
