// twpack list and twpack test on archive files: every entry reported, a
// damaged entry fails without hiding the others, and a damaged archive names
// the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "archive_fixture.h"
#include "twpack_runner.h"

namespace {

using fixture::run_twpack;

// Concatenates text the given number of times, so a count of zero or less gives an empty string;
// "line of a log file\n" is 19 characters, so 200 copies make the 3800 bytes listed for
// log/packed.txt.
std::string repeated(const std::string &text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Most tests share these entries. The ones whose last value is 0 are listed as stored and the one
// with 1 as method 1. With the third field false throughout, every entry checks OK. Original sizes
// are 16, 12, 0 and 3800 bytes.
const std::vector<fixture::Entry> kEntries = {
    {"inst.exe", "MZ setup program", false, 0},
    {"readme.txt", "hello\nworld\n", false, 0},
    {"empty.dat", "", false, 0},
    {"log/packed.txt", repeated("line of a log file\n", 200), false, 1},
};

// Plain substring search; an empty part is found in any text.
bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

TEST(TwpackList, ShowsFieldsResultAndTotalsOfEveryEntry) {
  fixture::ScratchFolder scratch;
  const std::string archive = scratch.write("good.arj", fixture::make_archive(kEntries));

  // A plain list checks each entry's data as well as its header, so on this archive it must exit 0
  // and write nothing to stderr.
  const fixture::RunResult result = run_twpack({"list", archive});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(result.err.empty()) << result.err;
  // readme.txt: 12 bytes stored, CRC-32 of "hello\nworld\n".
  EXPECT_TRUE(contains(result.out, "          12           12 100.0%  stored  2024-05-17 13:45:30  c4c55dff  OK      readme.txt\n"))
      << result.out;
  EXPECT_TRUE(contains(result.out, "OK      inst.exe\n")) << result.out;
  // With an original size of 0 the ratio column shows "-" in place of a percentage, and the empty
  // data has CRC-32 00000000.
  EXPECT_TRUE(contains(result.out, "      -  stored  2024-05-17 13:45:30  00000000  OK      empty.dat\n")) << result.out;
  // The packed entry: 3800 bytes, method 1, far smaller.
  EXPECT_TRUE(contains(result.out, "        3800 ")) << result.out;
  // A packed entry shows its method number where stored entries say "stored"; only the ratio's
  // trailing "%" is matched, since its value depends on the packer.
  EXPECT_TRUE(contains(result.out, "%  1       2024-05-17 13:45:30  ")) << result.out;
  EXPECT_TRUE(contains(result.out, "OK      log/packed.txt\n")) << result.out;
  // The totals line sums the original sizes: 16 + 12 + 0 + 3800 = 3828.
  EXPECT_TRUE(contains(result.out, "        3828 ")) << result.out;
  EXPECT_TRUE(contains(result.out, "  4 entries, 0 failed\n")) << result.out;

  // With --quick no data is read, so each result column holds "-" and the summary says "not
  // checked" in place of a failure count.
  const fixture::RunResult quick = run_twpack({"list", "--quick", archive});
  EXPECT_EQ(quick.exit_status, 0);
  EXPECT_TRUE(contains(quick.out, "-       readme.txt\n")) << quick.out;
  EXPECT_TRUE(contains(quick.out, "4 entries, not checked\n")) << quick.out;
}

TEST(TwpackTest, PassesAGoodArchiveQuietly) {
  fixture::ScratchFolder scratch;
  const std::string archive = scratch.write("good.arj", fixture::make_archive(kEntries));

  const fixture::RunResult result = run_twpack({"test", archive});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // Compared whole: exactly one OK line per entry, in archive order, then the summary, with no
  // heading or totals.
  EXPECT_EQ(result.out,
            "OK      inst.exe\nOK      readme.txt\nOK      empty.dat\nOK      log/packed.txt\n"
            "4 entries tested, 0 failed\n");
  // Not a terminal: no progress line either.
  EXPECT_EQ(result.err, "");
}

TEST(TwpackTest, ShowsProgressOnATerminalAndErasesIt) {
  fixture::ScratchFolder scratch;
  const std::string archive = scratch.write("good.arj", fixture::make_archive(kEntries));

  // On a terminal a progress line goes to stderr: carriage return, entry number, name, bytes done
  // of the total, then the sequence that erases the rest of the line; 3828 bytes show as 3.7 KiB.
  const fixture::RunResult result = fixture::run_twpack_on_terminal({"test", archive});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "\rentry 1 of 4  inst.exe  0 B of 3.7 KiB\x1b[K")) << result.err;
  EXPECT_TRUE(contains(result.err, "\rentry 4 of 4  log/packed.txt  ")) << result.err;
  // The line is erased before the report and at the end.
  EXPECT_EQ(result.err.substr(result.err.size() - 4), "\r\x1b[K");
  EXPECT_TRUE(contains(result.out, "4 entries tested, 0 failed\n")) << result.out;
}

TEST(TwpackListAndTest, DamagedEntryFailsAndTheOthersAreStillChecked) {
  fixture::ScratchFolder scratch;
  // The middle entry has the third field true and method 1, so its data fails the check; a.bin and
  // c.bin leave out the last value.
  const std::string archive = scratch.write(
      "damaged.arj", fixture::make_archive({{"a.bin", "first", false},
                                            {"broken.bin", repeated("second", 100), true, 1},
                                            {"c.bin", "third", false}}));

  const fixture::RunResult test = run_twpack({"test", archive});
  EXPECT_EQ(test.exit_status, 1);
  EXPECT_TRUE(contains(test.out, "OK      a.bin\nFAILED  broken.bin: ")) << test.out;
  // The failure line ends with the code "(106)", and the walk carries on to c.bin after it, so one
  // bad entry costs exit status 1 but hides nothing.
  EXPECT_TRUE(contains(test.out, "(106)\nOK      c.bin\n3 entries tested, 1 failed\n")) << test.out;
  // stderr adds a summary naming the archive path and the count failed out of the total.
  EXPECT_TRUE(contains(test.err, archive + ": 1 of 3 entries failed")) << test.err;

  const fixture::RunResult list = run_twpack({"list", archive});
  EXPECT_EQ(list.exit_status, 1);
  EXPECT_TRUE(contains(list.out, "FAILED  broken.bin: ")) << list.out;
  // list checks data too, so it fails the same entry and still reaches the one after it.
  EXPECT_TRUE(contains(list.out, "OK      c.bin\n")) << list.out;
  EXPECT_TRUE(contains(list.out, "3 entries, 1 failed\n")) << list.out;
}

TEST(TwpackListAndTest, UnreadableInputIsAFailureNamingTheFile) {
  fixture::ScratchFolder scratch;
  const std::string good = fixture::make_archive(kEntries);
  // Cut inside the second entry's header: the first entry is still reported.
  const std::size_t second_header = good.find("readme.txt") - 34;
  // Each case pairs an input path with text its error must contain: a missing file, the scratch
  // folder itself, 100 bytes of 'x' that are no archive, and a good archive cut ten bytes past
  // second_header.
  struct Case {
    std::string path;
    const char *problem;
  } cases[] = {
      {scratch / "missing.arj", "No such file"},
      {scratch.path().string(), "is a folder"},
      {scratch.write("noise.bin", std::string(100, 'x')), "(111)"},
      {scratch.write("cut.arj", good.substr(0, second_header + 10)), "(104), after 1 good entry"},
  };
  // Both commands must fail every case the same way: exit 1 and a stderr message starting with
  // "twpack: ", the path and a colon.
  for (const Case &c : cases) {
    for (const char *command : {"list", "test"}) {
      const fixture::RunResult result = run_twpack({command, c.path});
      EXPECT_EQ(result.exit_status, 1) << command << " " << c.path;
      EXPECT_TRUE(contains(result.err, "twpack: " + c.path + ": ")) << result.err;
      EXPECT_TRUE(contains(result.err, c.problem)) << command << " " << result.err;
    }
  }
}

}  // namespace

namespace {

using fixture::RunOptions;

TEST(TwpackListAndTest, QuietAndVerbose) {
  fixture::ScratchFolder scratch;
  const std::string good = scratch.write("good.arj", fixture::make_archive(kEntries));
  const std::string damaged = scratch.write(
      "damaged.arj", fixture::make_archive({{"a.bin", "first", false}, {"broken.bin", repeated("second", 100), true, 1}}));

  // list -q: the entry lines alone, for scripts; -v: host, versions and type too.
  const fixture::RunResult quiet_list = run_twpack({"list", "-q", good});
  EXPECT_EQ(quiet_list.exit_status, 0) << quiet_list.err;
  // With -q the inst.exe row, 16 bytes, starts at offset 0, so nothing is printed above the first
  // entry.
  EXPECT_EQ(quiet_list.out.find("          16           16 100.0%  stored  2024-05-17 13:45:30  "), 0u)
      << quiet_list.out;
  EXPECT_FALSE(contains(quiet_list.out, "Archive:") || contains(quiet_list.out, "entries")) << quiet_list.out;
  const fixture::RunResult verbose_list = run_twpack({"list", "--verbose", good});
  // --verbose adds Host, Version and Type columns, which the readme row fills with msdos, 6/1 and
  // binary.
  EXPECT_TRUE(contains(verbose_list.out, "CRC-32    Host    Version  Type    Result  Name\n")) << verbose_list.out;
  EXPECT_TRUE(contains(verbose_list.out, "c4c55dff  msdos   6/1      binary  OK      readme.txt\n"))
      << verbose_list.out;

  // test -q: only what failed; -v: each entry's size, method and CRC.
  const fixture::RunResult quiet_test = run_twpack({"test", "--quiet", damaged});
  EXPECT_EQ(quiet_test.exit_status, 1);
  // rfind from position 0 matches only at the start, so the FAILED line must be the first output;
  // OK lines and the summary are dropped, while the failure count still reaches stderr.
  EXPECT_TRUE(quiet_test.out.rfind("FAILED  broken.bin: ", 0) == 0 && contains(quiet_test.out, "(106)\n"))
      << quiet_test.out;
  EXPECT_FALSE(contains(quiet_test.out, "a.bin") || contains(quiet_test.out, "tested")) << quiet_test.out;
  EXPECT_TRUE(contains(quiet_test.err, "1 of 2 entries failed")) << quiet_test.err;
  const fixture::RunResult verbose_test = run_twpack({"test", "-v", good});
  EXPECT_TRUE(contains(verbose_test.out, "OK      readme.txt  (12 bytes, method stored, CRC-32 c4c55dff)\n"))
      << verbose_test.out;
  EXPECT_TRUE(contains(verbose_test.out, "OK      log/packed.txt  (3800 bytes, method 1, CRC-32 ")) << verbose_test.out;

  // A quiet run on a terminal draws no progress line either.
  const fixture::RunResult quiet_terminal = fixture::run_twpack_on_terminal({"test", "-q", good});
  EXPECT_EQ(quiet_terminal.exit_status, 0);
  EXPECT_EQ(quiet_terminal.err, "");
  EXPECT_EQ(quiet_terminal.out, "");
}

TEST(TwpackList, TsvAndJsonCarryEveryFieldWithTimesInUtc) {
  fixture::ScratchFolder scratch;
  // A DOS date-time with 44 in the year bits, 13 in the month bits, day 1 and time zero; month 13
  // is out of range, so the modified field must come out empty in TSV and null in JSON.
  const std::uint32_t no_date = (44u << 25) | (13u << 21) | (1u << 16);  // month 13
  const std::string archive = scratch.write(
      "fields.arj", fixture::make_archive({{"readme.txt", "hello\nworld\n", false},
                                           {"tab\there\nnew\\back", "odd name", false, 0, no_date},
                                           {"broken.bin", repeated("second", 100), true, 1}}));
  // Stored times are local; TSV and JSON turn them into UTC using the run's TZ, so under JST-9,
  // nine hours ahead, 13:45:30 becomes 04:45:30Z.
  struct Case {
    const char *zone;
    const char *time;  // 2024-05-17 13:45:30 local
  } zones[] = {{"TZ=UTC0", "2024-05-17T13:45:30Z"}, {"TZ=JST-9", "2024-05-17T04:45:30Z"}};
  for (const Case &zone : zones) {
    const fixture::RunResult tsv = run_twpack({"list", "--format=tsv", archive}, RunOptions{{zone.zone}, ""});
    // The broken entry makes even a TSV listing exit 1.
    EXPECT_EQ(tsv.exit_status, 1);
    // The first line is a header naming every column in order; each row that follows separates its
    // fields with tabs.
    EXPECT_EQ(tsv.out.substr(0, tsv.out.find('\n') + 1),
              "number\tname\toriginal_size\tpacked_size\tmethod\tmodified\tcrc32\thost\tversion\tmin_version\ttype\t"
              "result\tcode\tproblem\n");
    // Rows are numbered from 1; a stored entry has method 0, and an OK result has code 0 and an
    // empty problem field.
    EXPECT_TRUE(contains(tsv.out, std::string("\n1\treadme.txt\t12\t12\t0\t") + zone.time +
                                      "\tc4c55dff\tmsdos\t6\t1\tbinary\tok\t0\t\n"))
        << tsv.out;
    // Separators in a name are escaped; a stored time that is no date is left empty.
    EXPECT_TRUE(contains(tsv.out, "\n2\ttab\\there\\nnew\\\\back\t8\t8\t0\t\t")) << tsv.out;
    EXPECT_TRUE(contains(tsv.out, "\tfailed\t106\t")) << tsv.out;

    const fixture::RunResult json = run_twpack({"list", "--format=json", archive}, RunOptions{{zone.zone}, ""});
    EXPECT_EQ(json.exit_status, 1);
    EXPECT_TRUE(contains(json.out, std::string("{\"number\": 1, \"name\": \"readme.txt\", \"original_size\": 12, "
                                               "\"packed_size\": 12, \"method\": 0, \"modified\": \"") +
                                       zone.time +
                                       "\", \"crc32\": \"c4c55dff\", \"host\": \"msdos\", \"version\": 6, "
                                       "\"min_version\": 1, \"type\": \"binary\", \"result\": \"ok\"}"))
        << json.out;
    EXPECT_TRUE(contains(json.out, "\"name\": \"tab\\there\\nnew\\\\back\"")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"modified\": null")) << json.out;
    EXPECT_TRUE(contains(json.out, "\"result\": \"failed\", \"code\": 106, \"problem\": \"")) << json.out;
    // The original-size total is 12 + 8 + 600 (six bytes of "second" times 100) = 620.
    EXPECT_TRUE(contains(json.out, "\"totals\": {\"entries\": 3, \"original_size\": 620, \"packed_size\": ")) << json.out;
    // The totals object ends with "checked": true, then a top-level "error" that is null after a
    // walk that finished.
    EXPECT_TRUE(contains(json.out, "\"failed\": 1, \"checked\": true},\n  \"error\": null\n}\n")) << json.out;
  }

  // A walk cut short still closes the object, with the reason in "error".
  const std::string whole = fixture::make_archive(kEntries);
  const std::string cut = scratch.write("cut.arj", whole.substr(0, whole.find("readme.txt") - 24));
  // "--format json" as two arguments works like "--format=json"; with --quick the one good entry
  // is "not checked" and the totals say "checked": false.
  const fixture::RunResult json = run_twpack({"list", "--format", "json", "--quick", cut});
  EXPECT_EQ(json.exit_status, 1);
  EXPECT_TRUE(contains(json.out, "\"result\": \"not checked\"}\n  ],\n")) << json.out;
  EXPECT_TRUE(contains(json.out, "\"checked\": false},\n  \"error\": \"")) << json.out;
  EXPECT_TRUE(contains(json.out, "(104), after 1 good entry\"\n}\n")) << json.out;
}

TEST(TwpackListAndTest, DashReadsStandardInputAndLeavesNoCopy) {
  fixture::ScratchFolder scratch;
  const std::string archive = fixture::make_archive(kEntries);
  const std::string plain = scratch.write("good.arj", archive);
  // make_installer wraps the same archive; both inputs must be read from standard input, and only
  // the installer's listing reports "run mode silent".
  const std::string installer = scratch.write("setup.exe", fixture::make_installer(archive, 1));
  const std::string temp = scratch / "temp";
  std::filesystem::create_directory(temp);
  // TMPDIR points at an empty folder of its own, so the final check can see whether any copy of
  // standard input was left.
  const std::vector<std::string> environment = {"TMPDIR=" + temp};

  for (const std::string &input : {plain, installer}) {
    // The second RunOptions field names the file fed to the run as standard input.
    const fixture::RunResult test = run_twpack({"test", "-"}, RunOptions{environment, input});
    EXPECT_EQ(test.exit_status, 0) << test.err;
    EXPECT_TRUE(contains(test.out, "4 entries tested, 0 failed\n")) << test.out;
    const fixture::RunResult list = run_twpack({"list", "-"}, RunOptions{environment, input});
    EXPECT_EQ(list.exit_status, 0) << list.err;
    EXPECT_TRUE(contains(list.out, "Archive: (standard input)\n")) << list.out;
    EXPECT_EQ(contains(list.out, "run mode silent"), input == installer) << list.out;
  }
  const fixture::RunResult extracted =
      run_twpack({"extract", "-q", "-C", scratch / "out", "-"}, RunOptions{environment, plain});
  EXPECT_EQ(extracted.exit_status, 0) << extracted.err;
  EXPECT_EQ(fixture::read_file(scratch / "out/readme.txt"), "hello\nworld\n");

  // Empty input fails with code (111), as the noise file does, and the message names "(standard
  // input)" as the path.
  const fixture::RunResult empty = run_twpack({"test", "-"}, RunOptions{environment, ""});
  EXPECT_EQ(empty.exit_status, 1);
  EXPECT_TRUE(contains(empty.err, "twpack: (standard input): ") && contains(empty.err, "(111)")) << empty.err;
  // The copy of standard input is gone after every run.
  EXPECT_TRUE(std::filesystem::is_empty(temp));
}

}  // namespace
