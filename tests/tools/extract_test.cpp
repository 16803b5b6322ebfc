// twpack extract: files land under the folder only, whatever the archive and
// the folder hold; failed or interrupted entries leave no file, and existing
// files are kept unless -f is given.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <map>
#include <thread>

#include <sys/stat.h>

#include "archive_fixture.h"
#include "tests/support/arj_fixtures.h"
#include "twpack_runner.h"

namespace {

using fixture::list_tree;
using fixture::read_file;
using fixture::run_twpack;
using fixture::run_twpack_with_file_limit;

// True when part occurs anywhere in text. Messages are checked by substring because they carry
// scratch paths.
bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// out lies two folders deep under a folder that does not exist yet, so extract must create both.
// The backslash in docs\readme.txt ends up as a folder separator, and the empty and binary entries
// must come out byte for byte.
TEST(TwpackExtract, WritesEveryEntryIntoACreatedFolder) {
  fixture::ScratchFolder scratch;
  const std::string archive = scratch.write(
      "a.arj", fixture::make_archive({{"inst.exe", "setup", false},
                                      {"docs\\readme.txt", "hello\n", false},
                                      {"empty.dat", "", false},
                                      {std::string("bin/blob"), std::string("\0\x80\xff\r\n", 5), false}}));
  const std::string out = scratch / "new/out";

  const fixture::RunResult result = run_twpack({"extract", "-C", out, archive});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(contains(result.out, "4 of 4 entries extracted into " + out)) << result.out;
  EXPECT_EQ(list_tree(out), (std::vector<std::string>{"bin", "bin/blob", "docs", "docs/readme.txt", "empty.dat",
                                                     "inst.exe"}));
  EXPECT_EQ(read_file(out + "/inst.exe"), "setup");
  EXPECT_EQ(read_file(out + "/docs/readme.txt"), "hello\n");
  EXPECT_EQ(read_file(out + "/bin/blob"), std::string("\0\x80\xff\r\n", 5));
  EXPECT_EQ(read_file(out + "/empty.dat"), "");
}

// broken.bin carries a wrong CRC, so its extraction fails with the code shown in parentheses.
// a.bin and c.bin are still written, and the exit status is 1.
TEST(TwpackExtract, FailedEntryLeavesNoFileAndTheOthersAreWritten) {
  fixture::ScratchFolder scratch;
  const std::string archive = scratch.write(
      "a.arj", fixture::make_archive({{"a.bin", "first", false},
                                      {"broken.bin", std::string(10000, 'x'), true},
                                      {"c.bin", "third", false}}));
  const std::string out = scratch / "out";

  const fixture::RunResult result = run_twpack({"extract", "-C", out, archive});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(contains(result.err, archive + ": entry 2 \"broken.bin\": ")) << result.err;
  EXPECT_TRUE(contains(result.err, "(106)")) << result.err;
  // No half file, under its own name or a temporary one.
  EXPECT_EQ(list_tree(out), (std::vector<std::string>{"a.bin", "c.bin"}));

  // An archive that ends inside the last entry's data.
  const std::string whole = fixture::make_archive({{"a.bin", "first", false}, {"big.bin", std::string(20000, 'y'), false}});
  // Cutting 5000 bytes removes the end marker and the tail of big.bin's 20000 data bytes, so the
  // archive ends inside that entry's data.
  const std::string cut = scratch.write("cut.arj", whole.substr(0, whole.size() - 5000));
  const fixture::RunResult truncated = run_twpack({"extract", "-C", scratch / "cut", cut});
  EXPECT_EQ(truncated.exit_status, 1);
  EXPECT_TRUE(contains(truncated.err, cut + ": entry 2 \"big.bin\": ")) << truncated.err;
  EXPECT_TRUE(contains(truncated.err, "(104)")) << truncated.err;
  // Only the complete first entry is left.
  EXPECT_EQ(list_tree(scratch / "cut"), std::vector<std::string>{"a.bin"});
}

// Everything below `folder` as "path" -> what it is: a file's bytes, "-> X"
// for a link to X (never followed), "/" for a folder.
std::map<std::string, std::string> disk(const std::filesystem::path &folder) {
  std::map<std::string, std::string> found;
  // The iterator does not descend into linked folders by default, so a link is recorded rather
  // than what it points at.
  for (const auto &item : std::filesystem::recursive_directory_iterator(folder)) {
    // Paths are relative to the folder and use forward slashes, so they compare with the expected
    // keys.
    const std::string name = item.path().lexically_relative(folder).generic_string();
    // The link test comes first because is_directory follows a link to a folder.
    if (item.is_symlink()) {
      found[name] = "-> " + std::filesystem::read_symlink(item.path()).string();
    } else if (item.is_directory()) {
      found[name] = "/";
    } else {
      found[name] = read_file(item.path().string());
    }
  }
  return found;
}

// One hostile extraction: the archive's entry names, what the scratch folder holds before the run,
// and the exact tree expected afterwards.
struct HostileCase {
  const char *label;
  std::vector<std::string> names;                             // entries, each holding "payload"; "{top}" is the scratch folder
  std::vector<std::pair<std::string, std::string>> before;   // path -> "-> link target", "/" or file bytes
  std::vector<std::string> options;                          // besides -C DIR
  std::string dir;                                           // DIR below the scratch folder
  std::string message;                                       // in stderr
  std::map<std::string, std::string> after;                  // all of the scratch folder but the archive
};

// The content of every hostile entry, so any file it writes can be recognised in after.
const std::string kPayload = "payload";

// Each case sets up the scratch folder (with "out" as DIR and "outside"
// beside it), extracts, and compares the whole scratch folder afterwards:
// whatever the archive or DIR hold, nothing outside DIR changes.
const HostileCase kHostileCases[] = {
    {"climbing_names",
     {"../evil.txt", "sub\\..\\..\\evil.txt", "{top}/evil.txt", "\\evil.txt", "C:evil.txt", "c:\\evil.txt", "ok.txt"},
     {},
     {},
     "out",
     "refused, it would land outside",
     {{"out", "/"}, {"out/ok.txt", kPayload}}},
    {"folder_link_leads_outside",
     {"dirlink/x", "ok.txt"},
     {{"outside", "/"}, {"out", "/"}, {"out/dirlink", "-> ../outside"}},
     {},
     "out",
     "passes through the symbolic link {top}/out/dirlink (to ../outside)",
     {{"outside", "/"}, {"out", "/"}, {"out/dirlink", "-> ../outside"}, {"out/ok.txt", kPayload}}},
    {"folder_link_with_force_keeps_the_file_outside",
     {"dirlink/x"},
     {{"outside", "/"}, {"outside/x", "victim"}, {"out", "/"}, {"out/dirlink", "-> ../outside"}},
     {"-f"},
     "out",
     "symbolic link {top}/out/dirlink",
     {{"outside", "/"}, {"outside/x", "victim"}, {"out", "/"}, {"out/dirlink", "-> ../outside"}}},
    {"link_deeper_down",
     {"a/b/c/x"},
     {{"outside", "/"}, {"out", "/"}, {"out/a", "/"}, {"out/a/b", "-> ../../outside"}},
     {"-f"},
     "out",
     "symbolic link {top}/out/a/b",
     {{"outside", "/"}, {"out", "/"}, {"out/a", "/"}, {"out/a/b", "-> ../../outside"}}},
    {"dangling_folder_link_creates_nothing",
     {"d/x"},
     {{"outside", "/"}, {"out", "/"}, {"out/d", "-> ../outside/new"}},
     {},
     "out",
     "symbolic link {top}/out/d",
     {{"outside", "/"}, {"out", "/"}, {"out/d", "-> ../outside/new"}}},
    {"link_at_the_entry_name_is_kept",
     {"own"},
     {{"outside", "/"}, {"outside/x", "victim"}, {"out", "/"}, {"out/own", "-> ../outside/x"}},
     {},
     "out",
     "exists (use -f to overwrite)",
     {{"outside", "/"}, {"outside/x", "victim"}, {"out", "/"}, {"out/own", "-> ../outside/x"}}},
    {"link_at_the_entry_name_is_replaced_with_force",
     {"own"},
     {{"outside", "/"}, {"outside/x", "victim"}, {"out", "/"}, {"out/own", "-> ../outside/x"}},
     {"-f"},
     "out",
     "",
     {{"outside", "/"}, {"outside/x", "victim"}, {"out", "/"}, {"out/own", kPayload}}},
    {"file_in_the_way_of_a_folder",
     {"f/x"},
     {{"out", "/"}, {"out/f", "a file"}},
     {"-f"},
     "out",
     "{top}/out/f is not a folder",
     {{"out", "/"}, {"out/f", "a file"}}},
    {"names_cut_at_255_characters",
     {std::string(255, 'n') + "-first", std::string(255, 'n') + "-second", "ok.txt"},
     {},
     {"-f"},
     "out",
     "longer than 255 characters",
     {{"out", "/"}, {"out/ok.txt", kPayload}}},
    {"entry_that_would_replace_the_archive",
     {"a.arj"},
     {},
     {"-f"},
     "",
     "would replace the archive being read",
     {}},
    {"dir_itself_may_be_a_link",
     {"x"},
     {{"real", "/"}, {"outlink", "-> real"}},
     {},
     "outlink",
     "",
     {{"real", "/"}, {"real/x", kPayload}, {"outlink", "-> real"}}},
};

// Replaces each {top} with the scratch folder's path, so names and expected messages can use
// absolute paths that only exist at run time.
std::string with_top(std::string text, const std::string &top) {
  for (std::size_t at = text.find("{top}"); at != std::string::npos; at = text.find("{top}")) text.replace(at, 5, top);
  return text;
}

// Each case runs in its own scratch folder, and SCOPED_TRACE names the case in any failure.
TEST(TwpackExtract, HostileArchivesAndFoldersChangeNothingOutsideDir) {
  for (const HostileCase &c : kHostileCases) {
    SCOPED_TRACE(c.label);
    fixture::ScratchFolder scratch;
    const std::string top = scratch.path().string();
    // before is set up in its listed order, so a folder must come ahead of the links and files
    // inside it. Link targets are written as given, relative to the link's own folder, and may
    // point at nothing yet.
    for (const auto &[path, what] : c.before) {
      const std::filesystem::path full = scratch.path() / path;
      if (what == "/") {
        std::filesystem::create_directories(full);
      } else if (what.rfind("-> ", 0) == 0) {
        std::filesystem::create_symlink(what.substr(3), full);
      } else {
        scratch.write(path, what);
      }
    }
    std::vector<fixture::Entry> entries;
    // All entries carry the same payload. {top} in a name turns it into an absolute path into the
    // scratch folder.
    for (const std::string &name : c.names) entries.push_back({with_top(name, top), kPayload, false});
    const std::string archive = scratch.write("a.arj", fixture::make_archive(entries));

    // An empty dir extracts into the scratch folder itself, where a.arj lies, which the
    // archive-replacing case needs.
    std::vector<std::string> args = {"extract", "-C", c.dir.empty() ? top : scratch / c.dir};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(archive);
    const fixture::RunResult result = run_twpack(args);

    // An empty message means the run must succeed. Otherwise it must fail with status 1, and
    // stderr must contain the message.
    EXPECT_EQ(result.exit_status, c.message.empty() ? 0 : 1) << result.err;
    if (!c.message.empty()) {
      EXPECT_TRUE(contains(result.err, with_top(c.message, top))) << result.err;
    }
    // The archive is the only file left out of the comparison, so anything created, changed or
    // removed elsewhere in the scratch folder fails the case.
    std::map<std::string, std::string> after = disk(scratch.path());
    after.erase("a.arj");
    EXPECT_EQ(after, c.after);
  }
}

// A 300-character name is refused by list and test as well, which report it as FAILED on standard
// output together with the reason.
TEST(TwpackExtract, ListAndTestSayWhyACutNameIsRefused) {
  fixture::ScratchFolder scratch;
  const std::string long_name = std::string(300, 'L');
  const std::string archive = scratch.write("a.arj", fixture::make_archive({{long_name, "x", false}}));
  for (const char *command : {"list", "test"}) {
    const fixture::RunResult result = run_twpack({command, archive});
    EXPECT_EQ(result.exit_status, 1) << command;
    EXPECT_TRUE(contains(result.out, "FAILED")) << command << ": " << result.out;
    EXPECT_TRUE(contains(result.out, "longer than 255 characters")) << command << ": " << result.out;
  }
}

// An archive whose one entry is a stored file of `size` bytes, with the
// data left as a hole in the file: long to extract, cheap to make.
std::string write_sparse_archive(const fixture::ScratchFolder &scratch, const std::string &name, std::uint32_t size) {
  twtest::HeaderFields main;
  main.content_type = 2;
  main.name = name;
  twtest::HeaderFields entry;
  entry.name = "big.bin";
  // The packed and original sizes are equal, as for stored data, but no data bytes are written
  // between the header and the end marker.
  entry.packed_size = size;
  entry.original_size = size;
  twtest::Bytes bytes = twtest::header_block(main);
  const twtest::Bytes header = twtest::header_block(entry);
  bytes.insert(bytes.end(), header.begin(), header.end());
  const std::string path = scratch / name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Seeking size bytes past the headers before writing the end marker leaves a gap that reads as
  // zeros and that the file system may keep unallocated, so even a 1 GiB entry costs little disk.
  out.seekp(static_cast<std::streamoff>(bytes.size()) + size);
  const twtest::Bytes end = twtest::end_marker();
  out.write(reinterpret_cast<const char *>(end.data()), static_cast<std::streamsize>(end.size()));
  return path;
}

// True once the folder holds a non-empty file whose name has the prefix below, taken as the sign
// that an entry is being written. The error_code overloads let the scan end quietly if the folder
// or a file changes under it.
bool holds_staging_file(const std::string &folder) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code size_ec;
    if (it->path().filename().string().rfind(".twpack-", 0) == 0 && it->file_size(size_ec) > 0 && !size_ec) {
      return true;
    }
  }
  return false;
}

// The 1 GiB entry keeps the run writing when the signal arrives. The old big.bin is rewritten
// before each signal, and -f asks for it to be replaced.
TEST(TwpackExtract, InterruptedRunLeavesNoStagingFileAndKeepsTheOldFile) {
  fixture::ScratchFolder scratch;
  const std::string archive = write_sparse_archive(scratch, "big.arj", 1u << 30);
  const std::string out = scratch / "out";
  std::filesystem::create_directories(out);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    scratch.write("out/big.bin", "the old file");
    fixture::BackgroundTwpack run({"extract", "-f", "-C", out, archive});
    // Interrupted once the entry is being written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polls every millisecond, for up to 60 seconds, until the staging file has data or the run
    // ends.
    while (run.running() && !holds_staging_file(out) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // If the run already ended, the case cannot show anything about interruption, so it stops
    // here.
    ASSERT_TRUE(run.running()) << "the extraction ended before it could be interrupted";
    run.send(signal_number);
    const fixture::RunResult result = run.wait();
    // The process must end by the signal itself, not by a normal exit.
    EXPECT_EQ(run.ended_by(), signal_number) << result.err;
    // The staging file is gone and the old file is untouched.
    EXPECT_EQ(list_tree(out), std::vector<std::string>{"big.bin"});
    EXPECT_EQ(read_file(out + "/big.bin"), "the old file");
  }
}

TEST(TwpackExtract, WriteFailuresNameTheirCause) {
  // Files limited to 64 KiB: the system's "File too large" stands for any
  // failed write, a full disk included. Nothing is left behind.
  fixture::ScratchFolder scratch;
  const std::string archive =
      scratch.write("a.arj", fixture::make_archive({{"big.bin", std::string(200000, 'b'), false, 1}}));
  // The limit applies to the tool's process, so writing big.bin beyond 65536 bytes fails.
  const fixture::RunResult extract = run_twpack_with_file_limit({"extract", "-C", scratch / "out", archive}, 65536);
  EXPECT_EQ(extract.exit_status, 1);
  EXPECT_TRUE(contains(extract.err, "cannot write " + scratch / "out/big.bin: File too large")) << extract.err;
  EXPECT_TRUE(list_tree(scratch / "out").empty());

  // The input is written by the test itself, outside the limit. Storing it with -m 0 makes the
  // archive larger than the limit.
  scratch.write("in.bin", std::string(200000, 'i'));
  std::filesystem::create_directories(scratch / "packed");
  const fixture::RunResult pack =
      run_twpack_with_file_limit({"archive", "-m", "0", "-o", scratch / "packed/p.arj", scratch / "in.bin"}, 65536);
  EXPECT_EQ(pack.exit_status, 1);
  EXPECT_TRUE(contains(pack.err, scratch / "packed/p.arj" + ": cannot write the archive: File too large")) << pack.err;
  // No partial archive is left in packed.
  EXPECT_TRUE(list_tree(scratch / "packed").empty());
}

TEST(TwpackExtract, KeepsExistingFilesUnlessForced) {
  fixture::ScratchFolder scratch;
  const std::string archive =
      scratch.write("a.arj", fixture::make_archive({{"a.txt", "new a", false}, {"b.txt", "new b", false}}));
  const std::string out = scratch / "out";
  std::filesystem::create_directories(out);
  scratch.write("out/a.txt", "old a");

  // a.txt already exists, so it is refused while b.txt is still written, and the status is 1.
  const fixture::RunResult kept = run_twpack({"extract", "-C", out, archive});
  EXPECT_EQ(kept.exit_status, 1);
  EXPECT_TRUE(contains(kept.err, "\"a.txt\": " + out + "/a.txt exists (use -f to overwrite)")) << kept.err;
  EXPECT_EQ(read_file(out + "/a.txt"), "old a");
  EXPECT_EQ(read_file(out + "/b.txt"), "new b");

  // A second run meets b.txt as well; -f replaces both.
  const fixture::RunResult forced = run_twpack({"extract", "-f", "-C", out, archive});
  EXPECT_EQ(forced.exit_status, 0) << forced.err;
  EXPECT_EQ(read_file(out + "/a.txt"), "new a");
  EXPECT_EQ(list_tree(out), (std::vector<std::string>{"a.txt", "b.txt"}));

  // Two entries of one name: the second must not silently replace the first.
  const std::string twice =
      scratch.write("twice.arj", fixture::make_archive({{"x.txt", "first", false}, {"x.txt", "second", false}}));
  // The first x.txt is written; the second finds it existing and is refused, so the status is 1
  // and the first content stays.
  const fixture::RunResult duplicate = run_twpack({"extract", "-C", scratch / "dup", twice});
  EXPECT_EQ(duplicate.exit_status, 1);
  EXPECT_EQ(read_file(scratch / "dup/x.txt"), "first");
}

TEST(TwpackExtract, DestinationThatIsNotAFolderIsAFailure) {
  fixture::ScratchFolder scratch;
  const std::string archive = scratch.write("a.arj", fixture::make_archive({{"a.txt", "a", false}}));
  const std::string file = scratch.write("plain", "not a folder");

  // A -C that names a plain file fails with status 1 and a message that starts with the program's
  // prefix and that path.
  const fixture::RunResult result = run_twpack({"extract", "-C", file, archive});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(contains(result.err, "twpack: " + file + ": ")) << result.err;
}

}  // namespace

namespace {

// Reads a file's modification time. A failed stat is reported with the path and leaves info
// zeroed.
std::time_t modified_time(const std::string &path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info.st_mtime;
}

// Stored times are local times. Under TZ=JST-9, nine hours ahead of UTC, the same stamp is nine
// hours earlier in UTC; under EST5, five hours behind, it is five hours later. Stored and packed
// entries get the same time.
TEST(TwpackExtract, FilesGetTheirStoredTimesReadAsLocalTime) {
  fixture::ScratchFolder scratch;
  const std::uint32_t no_date = (44u << 25) | (2u << 21) | (30u << 16);  // 30 February
  const std::string archive = scratch.write(
      "a.arj", fixture::make_archive({{"stamped.txt", "kept time", false},
                                      {"packed.txt", std::string(3000, 'p'), false, 1},
                                      {"odd.txt", "no date", false, 0, no_date}}));
  const std::time_t utc = 1715953530;  // 2024-05-17 13:45:30 UTC, the fixtures' time
  const struct {
    const char *zone;
    std::time_t expected;
  } zones[] = {{"TZ=UTC0", utc}, {"TZ=JST-9", utc - 9 * 3600}, {"TZ=EST5", utc + 5 * 3600}};
  for (const auto &zone : zones) {
    // One output folder per zone, named after the text past TZ=, such as out-UTC0.
    const std::string out = scratch / (std::string("out-") + (zone.zone + 3));
    // Taken before the run, so odd.txt's time of writing cannot be earlier than it.
    const std::time_t before = std::time(nullptr);
    const fixture::RunResult result = run_twpack({"extract", "-C", out, archive}, {{zone.zone}, ""});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(modified_time(out + "/stamped.txt"), zone.expected) << zone.zone;
    EXPECT_EQ(modified_time(out + "/packed.txt"), zone.expected) << zone.zone;
    // A stored time that is no date leaves the time of writing.
    EXPECT_GE(modified_time(out + "/odd.txt"), before) << zone.zone;
  }
}

// -q leaves only the failed entry's line on standard output and the reason on standard error, and
// a.txt is still extracted.
TEST(TwpackExtract, QuietSaysNothingAndVerboseGivesSizesAndTimes) {
  fixture::ScratchFolder scratch;
  const std::string archive = scratch.write(
      "a.arj", fixture::make_archive({{"a.txt", "alpha", false}, {"broken.bin", std::string(500, 'b'), true, 1}}));

  const fixture::RunResult quiet = run_twpack({"extract", "-q", "-C", scratch / "quiet", archive});
  EXPECT_EQ(quiet.exit_status, 1);
  EXPECT_EQ(quiet.out, "FAILED  broken.bin\n");
  EXPECT_TRUE(contains(quiet.err, "entry 2 \"broken.bin\": ")) << quiet.err;
  EXPECT_EQ(read_file(scratch / "quiet/a.txt"), "alpha");

  // --verbose gives each written file's full path, size and stored time, followed by a count of
  // the entries extracted.
  const fixture::RunResult verbose = run_twpack({"extract", "--verbose", "-C", scratch / "loud", archive});
  EXPECT_TRUE(contains(verbose.out, "OK      " + scratch / "loud" + "/a.txt  (5 bytes, 2024-05-17 13:45:30)\n"))
      << verbose.out;
  EXPECT_TRUE(contains(verbose.out, "1 of 2 entries extracted into ")) << verbose.out;
}

}  // namespace
