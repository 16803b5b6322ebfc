// twpack archive and twpack build, run in-process: the installer byte for
// byte on a small fake stub, every refusal with its message, and that a
// refused or failed command leaves no output behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "arj/arj_engine.h"
#include "pack/archive_index.h"
#include "pack/installer_builder.h"
#include "pack/installer_layout.h"
#include "tests/support/arj_fixtures.h"
#include "tools/commands.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Outcome of one in-process command: the status it returned, left at -1 until it returns, and all
// it wrote to stderr. Stdout is dropped.
struct CommandRun {
  int status = -1;
  std::string err;
};

// args is taken by value so the pointers from a.data() point into strings that live until the
// command returns. argv ends with nullptr, as argv[argc] does, and argc counts only the given
// arguments.
CommandRun run(int (*command)(int, char **), std::vector<std::string> args) {
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Both streams are captured before the call so nothing the command prints reaches the test log.
  // Stdout is read back only to end its capture; stderr is kept for the message checks.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  CommandRun r;
  r.status = command(static_cast<int>(args.size()), argv.data());
  testing::internal::GetCapturedStdout();
  r.err = testing::internal::GetCapturedStderr();
  return r;
}

// A stand-in stub: an MS-DOS header with an empty descriptor and some image.
Bytes fake_stub() {
  // The image is 200 bytes, so later tests take the archive to start at installer byte 200. Bytes
  // 32 to 40 stay zero here, which is the empty descriptor the builder fills.
  Bytes stub(200, 0);
  stub[0] = 'M';
  stub[1] = 'Z';
  // Offset 60 points at 0x80, where the PE signature is written below. RefusesBadStubs changes
  // this value to break the stub.
  stub[60] = 0x80;  // e_lfanew, left alone by the builder
  // Fills everything past the 64-byte MS-DOS header with a pattern cut to one byte. For example,
  // byte 64 gets 448 mod 256 = 192. Because of this, any stray write by the builder shows in the
  // byte-for-byte check. The signature and the mark below overwrite parts of the pattern.
  for (std::size_t i = 64; i < stub.size(); ++i) stub[i] = static_cast<std::uint8_t>(i * 7);
  stub[0x80] = 'P';
  stub[0x81] = 'E';
  stub[0x82] = 0;
  stub[0x83] = 0;
  // Copied at 0x90, past the PE signature. RefusesBadStubs shows that a stub whose bytes there
  // differ is refused for lacking the mark.
  const std::string mark = pack::kStubMark;
  std::copy(mark.begin(), mark.end(), stub.begin() + 0x90);
  return stub;
}

// Names are sorted so listings compare equal whatever order directory_iterator yields. The tests
// use it to show that a command left no file behind.
std::vector<std::string> folder_listing(const std::string &folder) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each test gets a fresh temporary tree with payload/, out/ and stub.exe. The installer goes alone
// into out/, so an empty out/ shows a refused build wrote nothing there.
class BuildTest : public ::testing::Test {
 protected:
  BuildTest() {
    fs::create_directory(dir_.file("payload"));
    fs::create_directory(dir_.file("out"));
    stub_ = dir_.write("stub.exe", fake_stub());
  }
  void add_payload(const std::string &name, const Bytes &data) { dir_.write("payload/" + name, data); }
  // --stub and -o come first, then the caller's options and inputs. So build({}) is a run with a
  // stub and an output but no input.
  CommandRun build(const std::vector<std::string> &extra) {
    std::vector<std::string> args = {"--stub", stub_, "-o", output()};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(twpack::cmd_build, args);
  }
  std::string output() const { return dir_.file("out/SETUP.EXE"); }
  std::string payload() const { return dir_.file("payload"); }

  twtest::TempDir dir_;
  std::string stub_;
};

TEST_F(BuildTest, StubArchiveAndDescriptorByteForByte) {
  const Bytes setup = twtest::to_bytes("setup program " + std::string(500, 's'));
  const Bytes readme = twtest::to_bytes("read me");
  add_payload("inst.exe", setup);
  add_payload("README.TXT", readme);
  // Both modes write the same output path in turn. The second run replaces the first installer,
  // and every check below is repeated on it.
  for (const char *mode : {"standard", "silent"}) {
    const CommandRun r = build({"--mode", mode, payload()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Bytes installer = twtest::read_file(output());
    const Bytes stub = fake_stub();
    ASSERT_GT(installer.size(), stub.size());
    // The stub is unchanged but for the nine descriptor bytes.
    for (std::size_t i = 0; i < stub.size(); ++i) {
      // Indices 32 to 40 are the nine descriptor bytes the builder fills. Every other stub byte
      // must come through unchanged.
      if (i < 32 || i >= 41) {
        ASSERT_EQ(installer[i], stub[i]) << "byte " << i;
      }
    }
    // The archive follows the 200-byte stub and fills the rest of the file. So the descriptor must
    // say offset 200 and size installer.size() - 200. run_mode must be 1 for silent and 0 for
    // standard.
    const pack::PayloadDescriptor d = pack::decode_descriptor(&installer[32]);
    EXPECT_EQ(d.archive_offset, stub.size());
    EXPECT_EQ(d.archive_size, installer.size() - stub.size());
    EXPECT_TRUE(pack::length_matches(d, installer.size()));
    EXPECT_EQ(d.run_mode, std::string(mode) == "silent" ? 1 : 0);
    // The archive runs to the last byte: its end marker closes the file.
    const Bytes archive(installer.begin() + d.archive_offset, installer.end());
    std::vector<pack::IndexedEntry> entries;
    std::size_t length = 0;
    std::string error;
    // index_archive reports in length how far the archive runs. A length equal to the tail's size
    // means no byte trails its end marker.
    ASSERT_TRUE(pack::index_archive(archive.data(), archive.size(), entries, length, error)) << error;
    EXPECT_EQ(length, archive.size());
    // And the engine extracts it, as the stub would from its staged copy.
    const std::string staged = dir_.write("TWDATA.ARJ", archive);
    ASSERT_EQ(arj_count_entries(staged.c_str()), 2);
    for (int n = 1; n <= 2; ++n) {
      char name[256] = {};
      ASSERT_EQ(arj_extract_entry(staged.c_str(), n, dir_.file("x").c_str(), name), 0);
      EXPECT_EQ(twtest::read_file(dir_.file("x")), std::string(name) == "inst.exe" ? setup : readme) << name;
    }
  }
}

TEST_F(BuildTest, FromAnArchiveMadeByArchive) {
  add_payload("INST.EXE", twtest::to_bytes("program"));
  const std::string archive = dir_.file("payload.arj");
  const CommandRun made = run(twpack::cmd_archive, {"-o", archive, "-9", payload()});
  ASSERT_EQ(made.status, 0) << made.err;
  const CommandRun r = build({archive});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes installer = twtest::read_file(output());
  const Bytes archive_bytes = twtest::read_file(archive);
  // Offset 200 is the stub's size. The build must carry the archive made with -9 unchanged, and
  // the descriptor must give that file's size.
  EXPECT_EQ(Bytes(installer.begin() + 200, installer.end()), archive_bytes);
  EXPECT_EQ(pack::decode_descriptor(&installer[32]).archive_size, archive_bytes.size());
}

TEST_F(BuildTest, AnEarlierInstallerInThePayloadIsNotPackedAgain) {
  add_payload("inst.exe", twtest::to_bytes("setup"));
  const std::string inside = dir_.file("payload/SETUP.EXE");
  // The output lies inside the payload folder, so the second round finds the first round's
  // SETUP.EXE among its inputs. A single inst.exe entry shows it was left out, not packed.
  for (int round = 0; round < 2; ++round) {
    const CommandRun r = run(twpack::cmd_build, {"--stub", stub_, "-o", inside, payload()});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const Bytes installer = twtest::read_file(inside);
  const Bytes archive(installer.begin() + 200, installer.end());
  std::vector<pack::IndexedEntry> entries;
  std::size_t length = 0;
  std::string error;
  ASSERT_TRUE(pack::index_archive(archive.data(), archive.size(), entries, length, error)) << error;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "inst.exe");
}

TEST_F(BuildTest, MissingSetupProgramIsOnlyAWarning) {
  add_payload("DATA.BIN", twtest::to_bytes("data"));
  // Without inst.exe the build still returns 0 and writes the installer. Its warning names the
  // missing entry.
  const CommandRun r = build({payload()});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("warning: no entry 'inst.exe'"), std::string::npos) << r.err;
  EXPECT_TRUE(twtest::file_exists(output()));
}

// This uses EXPECT, not ASSERT, because gtest's fatal assertions need a function returning void.
// If indexing fails, the vector comes back empty and the caller's comparison fails instead.
std::vector<pack::IndexedEntry> entries_of_installer(const Bytes &installer, std::size_t stub_size) {
  const Bytes archive(installer.begin() + static_cast<std::ptrdiff_t>(stub_size), installer.end());
  std::vector<pack::IndexedEntry> entries;
  std::size_t length = 0;
  std::string error;
  EXPECT_TRUE(pack::index_archive(archive.data(), archive.size(), entries, length, error)) << error;
  return entries;
}

struct PayloadNames {
  const char *label;
  std::vector<std::string> names;  // files put beside inst.exe; a name ending in '/' is a folder
  bool accepted;
  const char *message;  // the refusal's rule, or for an accepted payload its warning ("" for none)
};

class BuildNamesTest : public BuildTest, public ::testing::WithParamInterface<PayloadNames> {};

// Every name the installer can put on a Windows disk is taken; every other is
// refused, naming the entry and the rule it breaks, and nothing is written.
TEST_P(BuildNamesTest, AcceptsWhatWindowsHoldsAndRefusesTheRestByRule) {
  const PayloadNames &c = GetParam();
  add_payload("inst.exe", twtest::to_bytes("setup"));
  for (const std::string &name : c.names) {
    // A trailing '/' makes a folder instead of a file. The subfolder case uses this.
    if (name.back() == '/') {
      fs::create_directory(dir_.file("payload/" + name));
    } else {
      add_payload(name, twtest::to_bytes("file " + name));
    }
  }
  const CommandRun r = build({payload()});
  if (c.accepted) {
    ASSERT_EQ(r.status, 0) << r.err;
    // An accepted payload with no expected warning must print nothing at all to stderr.
    if (std::string(c.message).empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      // The warning must name the last name of the list, the one the case is about.
      EXPECT_NE(r.err.find(std::string("warning: entry '") + c.names.back() + "': " + c.message), std::string::npos)
          << r.err;
    }
    std::vector<std::string> stored;
    // The stored names stay in archive order but are compared with a sorted list. So the builder
    // must store entries in byte order of their names. For example, ".hidden" comes before
    // "MixedCase.DAT", which comes before "a+b,c;...".
    for (const pack::IndexedEntry &e : entries_of_installer(twtest::read_file(output()), fake_stub().size())) {
      stored.push_back(e.name);
    }
    std::vector<std::string> expected = c.names;
    expected.push_back("inst.exe");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
    return;
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  // For a folder the trailing '/' is cut off, so the message must name "docs".
  EXPECT_NE(r.err.find(c.names.back().substr(0, c.names.back().size() - (c.names.back().back() == '/'))),
            std::string::npos)
      << "names the file: " << r.err;
  // A refusal must leave out/ empty: no installer and no temporary file.
  EXPECT_TRUE(folder_listing(dir_.file("out")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, BuildNamesTest,
    ::testing::Values(
        PayloadNames{"long_names_blanks_and_dots",
                     {"Read Me First - Installation Notes.v2.final.txt", "windows.devices.enumeration.dll",
                      "d3dx10_38.dll", "copyright"},
                     true,
                     ""},
        PayloadNames{"longest_name_with_a_warning",
                     {std::string(156, 'n')},
                     true,
                     "its name has 156 characters: it installs only where the temporary folder has at most 96"},
        PayloadNames{"punctuation_and_mixed_case", {"a+b,c;d=e[f]g'h(i).Txt", "MixedCase.DAT", ".hidden"}, true, ""},
        PayloadNames{"near_devices_are_names", {"console.txt", "com0.txt", "lpt10", "nullify.c", "auxiliary"}, true, ""},
        PayloadNames{"forbidden_characters",
                     {"a<b", "a>b", "a:b", "a\"b", "a|b", "a?b", "a*b", "a\\b"},
                     false, "which Windows does not allow in file names"},
        PayloadNames{"control_code", {"tab\there.txt"}, false, "holds the control code 0x09"},
        PayloadNames{"byte_above_127", {"caf\xe9.txt"}, false, "above 127"},
        PayloadNames{"trailing_dot", {"notes."}, false, "ends with a dot"},
        PayloadNames{"trailing_blank", {"notes.txt "}, false, "ends with a blank"},
        PayloadNames{"device_alone", {"CON"}, false, "is a device name"},
        PayloadNames{"device_with_extensions", {"con.txt", "Lpt1.log", "nul .tar.gz"}, false, "is a device name"},
        PayloadNames{"too_long", {std::string(157, 'n')}, false, "more than the 156"},
        PayloadNames{"case_collision", {"Readme.txt", "README.TXT"}, false, "when letter case is ignored"},
        PayloadNames{"setup_twice", {"INST.EXE"}, false, "when letter case is ignored"},
        PayloadNames{"stub_own_files", {"twdata.arj", "RPARA.DAT", "NewFile.Tmp"}, false, "uses this name for a file of its own"},
        PayloadNames{"subfolder", {"docs/"}, false, "installs one flat folder"}),
    [](const ::testing::TestParamInfo<PayloadNames> &param_info) { return std::string(param_info.param.label); });

TEST_F(BuildTest, WarningsRefuseTheBuildWithWerror) {
  const struct {
    const char *label;
    std::vector<std::string> names;
    const char *warning;
  } cases[] = {
      {"no_setup_program", {"DATA.BIN"}, "no entry 'inst.exe'"},
      {"empty_payload", {}, "the payload is empty"},
      {"name_near_the_limit",
       {"inst.exe", std::string(150, 'w')},
       "installs only where the temporary folder has at most 102 characters"},
  };
  // Each case gets its own temporary folder, so the payload holds only the case's names. The
  // empty_payload case leaves payload/ with no files at all.
  for (const auto &c : cases) {
    twtest::TempDir d;
    fs::create_directory(d.file("payload"));
    for (const std::string &name : c.names) d.write("payload/" + name, twtest::to_bytes("x"));
    const std::string out = d.file("setup.exe");
    const CommandRun lenient = run(twpack::cmd_build, {"--stub", stub_, "-o", out, d.file("payload")});
    EXPECT_EQ(lenient.status, 0) << c.label << ": " << lenient.err;
    EXPECT_NE(lenient.err.find("warning: "), std::string::npos) << c.label << ": " << lenient.err;
    EXPECT_NE(lenient.err.find(c.warning), std::string::npos) << c.label << ": " << lenient.err;
    // The file is removed so the check after the strict run can only see a file that run wrote.
    fs::remove(out);
    // --werror turns the same warning into status 1. stderr must carry the warning and "refused
    // with --werror", and no file may be written.
    const CommandRun strict = run(twpack::cmd_build, {"--stub", stub_, "--werror", "-o", out, d.file("payload")});
    EXPECT_EQ(strict.status, 1) << c.label;
    EXPECT_NE(strict.err.find(std::string(c.warning)), std::string::npos) << c.label << ": " << strict.err;
    EXPECT_NE(strict.err.find("refused with --werror"), std::string::npos) << c.label << ": " << strict.err;
    EXPECT_FALSE(twtest::file_exists(out)) << c.label;
  }
}

TEST_F(BuildTest, AnInstallerAsPayloadIsRebuiltAroundItsArchive) {
  add_payload("inst.exe", twtest::to_bytes("setup " + std::string(3000, 's')));
  add_payload("Long Name.With.Dots.txt", twtest::to_bytes("dots"));
  const std::string standard = dir_.file("standard.exe");
  // A standard installer is built first and then given as the payload of a silent build. Only
  // run_mode in the descriptor may differ; the archive after the 200-byte stub must be the same
  // bytes.
  ASSERT_EQ(run(twpack::cmd_build, {"--stub", stub_, "-o", standard, payload()}).status, 0);
  const CommandRun r = build({"--mode", "silent", standard});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes before = twtest::read_file(standard);
  const Bytes after = twtest::read_file(output());
  EXPECT_EQ(pack::decode_descriptor(&before[32]).run_mode, 0);
  EXPECT_EQ(pack::decode_descriptor(&after[32]).run_mode, 1);
  // The same archive behind the same stub.
  EXPECT_EQ(Bytes(after.begin() + 200, after.end()), Bytes(before.begin() + 200, before.end()));

  // An archive in an installer is checked like any other: a damaged one is refused.
  Bytes damaged = before;
  // This flips byte 12 of the embedded archive, counted from the end of the 200-byte stub. It is
  // the same offset RefusesDamagedArchivesAndBadEntries flips in a main header field.
  damaged[200 + 12] ^= 0xFF;
  const std::string bad = dir_.write("damaged.exe", damaged);
  const CommandRun refused = build({bad});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("its archive is not usable"), std::string::npos) << refused.err;
}

TEST_F(BuildTest, RefusesBadStubs) {
  add_payload("inst.exe", twtest::to_bytes("setup"));
  Bytes filled = fake_stub();
  // Byte 36 lies inside the descriptor at bytes 32 to 40, so this stub counts as already filled.
  filled[36] = 1;
  Bytes not_mz = fake_stub();
  not_mz[0] = 'P';
  // A bare 64-byte MS-DOS header with MZ. Its e_lfanew is zero and no bytes lie beyond it, so no
  // PE header is found.
  Bytes dos_header_only(64, 0);
  dos_header_only[0] = 'M';
  dos_header_only[1] = 'Z';
  Bytes pe_past_end = fake_stub();
  pe_past_end[60] = 0xFE;  // e_lfanew beyond the file
  Bytes other_program = fake_stub();  // a Windows program, but not our stub
  // This overwrites the first byte where the mark was copied. The PE header stays intact, so only
  // the mark check can refuse this stub.
  other_program[0x90] = 'X';
  const struct {
    const char *label;
    Bytes stub;
    const char *message;
  } cases[] = {
      {"filled", filled, "descriptor is already filled"},
      {"not_mz", not_mz, "no MZ signature"},
      {"short", Bytes{'M', 'Z', 0, 0}, "too short"},
      {"dos_header_only", dos_header_only, "no PE header"},
      {"pe_offset_past_the_end", pe_past_end, "no PE header"},
      {"another_program", other_program, "without the stub's mark"},
  };
  // Each bad stub lies in its own temporary folder. The output is the shared out/SETUP.EXE, and
  // out/ must still be empty after every case.
  for (const auto &c : cases) {
    twtest::TempDir d;
    const std::string stub = d.write("bad.exe", c.stub);
    const CommandRun r = run(twpack::cmd_build, {"--stub", stub, "-o", output(), payload()});
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.label << ": " << r.err;
    EXPECT_NE(r.err.find(stub), std::string::npos) << c.label << ": names the stub: " << r.err;
    EXPECT_TRUE(folder_listing(dir_.file("out")).empty()) << c.label;
  }
}

TEST_F(BuildTest, RefusesDamagedArchivesAndBadEntries) {
  // An enciphered entry and a damaged header, each in an archive of its own.
  twtest::Entry secret = twtest::stored_entry("INST.EXE", twtest::to_bytes("x"));
  // With these header flags, the build is expected to refuse the archive with a message containing
  // "enciphered".
  secret.header.header_flags = 0x11;
  const std::string enciphered = dir_.write("secret.arj", twtest::archive({secret}));
  Bytes damaged = twtest::archive({twtest::stored_entry("INST.EXE", twtest::to_bytes("x"))});
  damaged[12] ^= 0xFF;  // a main header field: its CRC no longer matches
  const std::string broken = dir_.write("broken.arj", damaged);
  const CommandRun a = build({enciphered});
  EXPECT_EQ(a.status, 1);
  EXPECT_NE(a.err.find("enciphered"), std::string::npos) << a.err;
  const CommandRun b = build({broken});
  EXPECT_EQ(b.status, 1);
  EXPECT_NE(b.err.find("header CRC mismatch"), std::string::npos) << b.err;
  // Neither refused build may leave anything in out/.
  EXPECT_TRUE(folder_listing(dir_.file("out")).empty());
}

TEST_F(BuildTest, NoCommandReplacesOneOfItsInputs) {
  add_payload("inst.exe", twtest::to_bytes("setup"));
  const std::string notes = dir_.write("notes.txt", twtest::to_bytes("notes"));
  const std::string other = dir_.write("other.txt", twtest::to_bytes("other"));
  const std::string archive = dir_.file("payload.arj");
  ASSERT_EQ(run(twpack::cmd_archive, {"-o", archive, payload()}).status, 0);
  // setup is a payload file that two cases name as the output.
  const std::string setup = dir_.file("payload/inst.exe");
  // An archive, but one written under another name: not an earlier output.
  const std::string copied = dir_.file("payload/copy.arj");
  fs::copy_file(archive, copied);
  const struct {
    const char *label;
    int (*command)(int, char **);
    std::vector<std::string> args;
    std::string kept;  // the input that must survive, byte for byte
    const char *message;
  } cases[] = {
      {"archive_over_its_only_input", twpack::cmd_archive, {"-o", notes, notes}, notes, "replace it"},
      {"archive_over_one_of_its_inputs", twpack::cmd_archive, {"-o", notes, notes, other}, notes, "replace it"},
      {"archive_over_a_file_of_its_folder", twpack::cmd_archive, {"-o", setup, payload()}, setup,
       "not an earlier archive"},
      {"archive_over_an_archive_of_another_name", twpack::cmd_archive, {"-o", copied, payload()}, copied,
       "not an earlier archive"},
      {"build_over_the_setup_program", twpack::cmd_build, {"--stub", stub_, "-o", setup, payload()}, setup,
       "not an earlier installer"},
      {"build_over_the_stub", twpack::cmd_build, {"--stub", stub_, "-o", stub_, payload()}, stub_, "replace the stub"},
      {"build_over_its_payload_archive", twpack::cmd_build, {"--stub", stub_, "-o", archive, archive}, archive,
       "replace the payload"},
  };
  // Each case reads its kept input first, and the file must be byte-identical after the refusal.
  // The message must name it. Archive refuses to write over any of its inputs. It also refuses
  // over a file of an input folder that is not its own earlier archive, even copy.arj, which holds
  // an archive's bytes.
  for (const auto &c : cases) {
    const Bytes before = twtest::read_file(c.kept);
    const CommandRun r = run(c.command, c.args);
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.label << ": " << r.err;
    EXPECT_NE(r.err.find(c.kept), std::string::npos) << c.label << ": names the input: " << r.err;
    EXPECT_EQ(twtest::read_file(c.kept), before) << c.label;
  }
  // After all refusals, payload/ still holds only its two files. The top folder holds only what
  // the fixture and this test made: no output and no temporary.
  EXPECT_EQ(folder_listing(dir_.file("payload")), (std::vector<std::string>{"copy.arj", "inst.exe"}));
  EXPECT_EQ(folder_listing(dir_.path()),
            (std::vector<std::string>{"notes.txt", "other.txt", "out", "payload", "payload.arj", "stub.exe"}));
}

// Status 2 marks a usage error: no --stub, no -o, an unknown --mode, or no input. --help alone
// returns 0.
TEST_F(BuildTest, UsageErrors) {
  add_payload("inst.exe", twtest::to_bytes("setup"));
  EXPECT_EQ(run(twpack::cmd_build, {"-o", output(), payload()}).status, 2);
  EXPECT_EQ(run(twpack::cmd_build, {"--stub", stub_, payload()}).status, 2);
  EXPECT_EQ(build({"--mode", "loud", payload()}).status, 2);
  EXPECT_EQ(build({}).status, 2);
  EXPECT_EQ(run(twpack::cmd_build, {"--help"}).status, 0);
}

class ArchiveCommandTest : public ::testing::Test {
 protected:
  // Every run writes OUT.ARJ in the test's own folder.
  CommandRun archive(std::vector<std::string> extra) {
    std::vector<std::string> args = {"-o", dir_.file("OUT.ARJ")};
    args.insert(args.end(), extra.begin(), extra.end());
    return run(twpack::cmd_archive, args);
  }
  twtest::TempDir dir_;
};

TEST_F(ArchiveCommandTest, FilesAndFoldersBecomePlainNamedEntries) {
  fs::create_directory(dir_.file("in"));
  const Bytes a = twtest::to_bytes(std::string(5000, 'a'));
  const Bytes b = twtest::to_bytes("bee");
  dir_.write("in/a.txt", a);
  dir_.write("in/b.txt", b);
  const std::string single = dir_.write("single.dat", twtest::to_bytes("single"));
  // The same inputs are packed with methods 0, 1 and 4 at level 3, each run writing over the last
  // OUT.ARJ. Entries must come out as a.txt, b.txt, then the single file, with bare names and no
  // folder part.
  for (const char *method : {"0", "1", "4"}) {
    const CommandRun r = archive({"--method", method, "-l", "3", dir_.file("in"), single});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string out = dir_.file("OUT.ARJ");
    ASSERT_EQ(arj_count_entries(out.c_str()), 3);
    const char *names[] = {"a.txt", "b.txt", "single.dat"};
    const Bytes contents[] = {a, b, twtest::to_bytes("single")};
    for (int n = 1; n <= 3; ++n) {
      char name[256] = {};
      ASSERT_EQ(arj_extract_entry(out.c_str(), n, dir_.file("x").c_str(), name), 0);
      EXPECT_STREQ(name, names[n - 1]);
      EXPECT_EQ(twtest::read_file(dir_.file("x")), contents[n - 1]);
    }
  }
}

TEST_F(ArchiveCommandTest, TheOutputIsNotPackedIntoItself) {
  dir_.write("a.txt", twtest::to_bytes("aaa"));
  // The second run finds OUT.ARJ among the files of its input folder. A count of 1 shows it packed
  // only a.txt.
  ASSERT_EQ(archive({dir_.path()}).status, 0);
  const CommandRun again = archive({dir_.path()});  // OUT.ARJ now lies in the folder
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(arj_count_entries(dir_.file("OUT.ARJ").c_str()), 1);
}

TEST_F(ArchiveCommandTest, RefusalsLeaveNoOutput) {
  fs::create_directory(dir_.file("nested"));
  fs::create_directory(dir_.file("nested/inner"));
  fs::create_directory(dir_.file("twins"));
  dir_.write("twins/Same.txt", twtest::to_bytes("1"));
  dir_.write("twins/SAME.TXT", twtest::to_bytes("2"));
  fs::create_directory(dir_.file("windows"));
  dir_.write("windows/aux.c", twtest::to_bytes("a device on Windows"));
  // Input refusals give status 1 and bad options give status 2. For "missing", the message only
  // has to contain the path's last part, "nothing". aux.c counts as a device name even with an
  // extension.
  const struct {
    const char *label;
    std::vector<std::string> args;
    int status;
    const char *message;
  } cases[] = {
      {"nested", {dir_.file("nested")}, 1, "a folder inside a folder"},
      {"twins", {dir_.file("twins")}, 1, "letter case ignored"},
      {"windows_device", {dir_.file("windows")}, 1, "is a device name on Windows"},
      {"missing", {dir_.file("nothing")}, 1, "nothing"},
      {"level", {"-l", "10", dir_.file("twins")}, 2, "level must be 1 to 9"},
      {"method", {"--method", "2", dir_.file("twins")}, 2, "method must be 0, 1 or 4"},
      {"no_input", {}, 2, "no files"},
  };
  for (const auto &c : cases) {
    const CommandRun r = archive(c.args);
    EXPECT_EQ(r.status, c.status) << c.label;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.label << ": " << r.err;
    // OUT.ARJ must be absent after each case, including the option errors caught before any input
    // is read.
    EXPECT_FALSE(twtest::file_exists(dir_.file("OUT.ARJ"))) << c.label;
  }
  // Only the three folders made above may remain in the test's folder.
  const std::vector<std::string> expected = {"nested", "twins", "windows"};
  EXPECT_EQ(folder_listing(dir_.path()), expected);  // no temporary left over
}

}  // namespace
