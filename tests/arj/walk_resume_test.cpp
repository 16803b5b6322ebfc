// Calls that go on from where the last call's walk stood: whatever the order
// of calls and whatever happens to the files between them, each call gives
// what a walk from the start gives. The expected results come from the
// fixtures themselves: entry n of an archive is the n-th entry it was made of.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/arj/engine_test_util.h"

namespace {

using namespace twtest;

Bytes text(const std::string &seed, std::size_t size) {
  Bytes b;
  for (std::size_t i = 0; b.size() < size; ++i) {
    const std::string part = seed + " line " + std::to_string(i) + "\n";
    b.insert(b.end(), part.begin(), part.end());
  }
  b.resize(size);
  return b;
}

// An entry with the data it stands for.
struct Made {
  Entry entry;
  Bytes data;
};

Made stored(const std::string &name, const Bytes &data) { return {stored_entry(name, data), data}; }
Made lzh(const std::string &name, const Bytes &data) { return {make_entry(name, 1, data, lzh_compress(data)), data}; }
Made method4(const std::string &name, const Bytes &data) {
  return {make_entry(name, 4, data, method4_compress(data)), data};
}

// Distinct data for every name.
Bytes data_of(const std::string &name) { return text(name, 100 + 37 * name.size() + name.back()); }

std::size_t block_size(const Made &m) { return header_block(m.entry.header).size() + m.entry.packed.size(); }

Bytes archive_of(const std::vector<Made> &made) {
  std::vector<Entry> entries;
  for (const Made &m : made) entries.push_back(m.entry);
  return archive(entries);
}

// Six entries of every method; entry 4's data CRC is wrong (106).
std::vector<Made> six_entries() {
  Made e4 = stored("E4", data_of("E4"));
  e4.entry.header.data_crc ^= 1;
  return {stored("E1", data_of("E1")), lzh("E2", data_of("E2")), method4("E3", data_of("E3")), e4,
          lzh("E5", data_of("E5")), stored("E6", data_of("E6"))};
}

// Two stored entries that take exactly the room of `first`: every later
// header stands where it stood, one number further on.
std::vector<Made> split_in_two(const Made &first) {
  const Made b1 = stored("B1", text("B1", 20));
  const std::size_t b2_data = block_size(first) - block_size(b1) - block_size(stored("B2", {}));
  return {b1, stored("B2", text("B2", b2_data))};
}

// Entry 1 split in two, entry 2 renamed (so its header changes): the same
// length as six_entries, and the header remembered after entry 2 stands at
// the same offset as the renamed header, which is now entry 3.
std::vector<Made> renumbered() {
  const std::vector<Made> six = six_entries();
  std::vector<Made> out = split_in_two(six[0]);
  out.push_back(lzh("F2", data_of("E2")));
  out.insert(out.end(), six.begin() + 2, six.end());
  return out;
}

// Entry 1 split in two: the same length, and the header of E2, unchanged, at
// the same offset as before, now entry 3. Only the path tells it apart.
std::vector<Made> shifted() {
  const std::vector<Made> six = six_entries();
  std::vector<Made> out = split_in_two(six[0]);
  out.insert(out.end(), six.begin() + 1, six.end());
  return out;
}

// shifted with one more entry at the end: another length.
std::vector<Made> grown() {
  std::vector<Made> out = shifted();
  out.push_back(stored("E7", data_of("E7")));
  return out;
}

// The first four entries of six_entries, then an entry header whose CRC is wrong.
Bytes damaged_after_four() {
  std::vector<Made> four = six_entries();
  four.resize(4);
  Bytes bytes = archive_of(four);
  bytes.resize(bytes.size() - end_marker().size());
  const Bytes bad = header_block(basic_header(six_entries()[4].entry.header), {}, 1);
  bytes.insert(bytes.end(), bad.begin(), bad.end());
  return bytes;
}

struct Fixture {
  Bytes bytes;
  std::vector<Made> entries;  // the good entries, in order
};

std::map<std::string, Fixture> fixtures() {
  std::vector<Made> four = six_entries();
  four.resize(4);
  const std::vector<Made> other = {lzh("O1", data_of("O1")), stored("O2", data_of("O2"))};
  return {{"six", {archive_of(six_entries()), six_entries()}},
          {"renumbered", {archive_of(renumbered()), renumbered()}},
          {"shifted", {archive_of(shifted()), shifted()}},
          {"grown", {archive_of(grown()), grown()}},
          {"damaged", {damaged_after_four(), four}},
          {"other", {archive_of(other), other}}};
}

enum class Op { kWrite, kCount, kExtract };

// One call, or a rewrite of a file. `file` is "MAIN.ARJ" or "OTHER.ARJ";
// kWrite puts the fixture `fixture` there.
struct Step {
  Op op;
  const char *file;
  int entry;
  const char *fixture;
};

Step write(const char *file, const char *fixture) { return {Op::kWrite, file, 0, fixture}; }
Step count(const char *file = "MAIN.ARJ") { return {Op::kCount, file, 0, nullptr}; }
Step extract(int entry, const char *file = "MAIN.ARJ") { return {Op::kExtract, file, entry, nullptr}; }

struct SequenceCase {
  const char *label;
  std::vector<Step> steps;
};

class ResumedWalk : public ::testing::TestWithParam<SequenceCase> {};

// The fixtures are what their names say: the same length with another header
// where the walk stood, or with the same header there, and another length.
TEST(ResumedWalkFixtures, RewritesKeepOrChangeTheLengthAsNamed) {
  const std::map<std::string, Fixture> all = fixtures();
  EXPECT_EQ(all.at("renumbered").bytes.size(), all.at("six").bytes.size());
  EXPECT_EQ(all.at("shifted").bytes.size(), all.at("six").bytes.size());
  EXPECT_NE(all.at("grown").bytes.size(), all.at("six").bytes.size());
}

TEST_P(ResumedWalk, EveryCallGivesWhatAWalkFromTheStartGives) {
  const std::map<std::string, Fixture> all = fixtures();
  TempDir dir;
  std::map<std::string, const Fixture *> on_disk;
  auto put = [&](const std::string &file, const std::string &fixture) {
    dir.write(file, all.at(fixture).bytes);
    on_disk[file] = &all.at(fixture);
  };
  put("MAIN.ARJ", "six");
  put("OTHER.ARJ", "other");

  int step_number = 0;
  for (const Step &step : GetParam().steps) {
    ++step_number;
    SCOPED_TRACE("step " + std::to_string(step_number));
    if (step.op == Op::kWrite) {
      put(step.file, step.fixture);
      continue;
    }
    const std::string path = dir.file(step.file);
    const std::vector<Made> &entries = on_disk.at(step.file)->entries;
    if (step.op == Op::kCount) {
      EXPECT_EQ(arj_count_entries(path.c_str()), static_cast<int>(entries.size()));
      continue;
    }
    const Extraction x = extract_to(path, step.entry, dir.file("OUT"));
    if (step.entry < 1 || step.entry > static_cast<int>(entries.size())) {
      EXPECT_EQ(x.result, 1) << "entry " << step.entry;
      continue;
    }
    const Made &expected = entries[static_cast<std::size_t>(step.entry) - 1];
    const bool crc_broken = expected.entry.header.data_crc != crc_of(expected.data);
    EXPECT_EQ(x.result, crc_broken ? 106 : 0) << "entry " << step.entry;
    EXPECT_EQ(x.name, expected.entry.header.name) << "entry " << step.entry;
    EXPECT_EQ(x.data, expected.data) << "entry " << step.entry;
    std::remove(dir.file("OUT").c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ResumedWalk,
    ::testing::Values(
        SequenceCase{"InOrderToPastTheEnd",
                     {extract(1), extract(2), extract(3), extract(4), extract(5), extract(6), extract(7), extract(8),
                      extract(6)}},
        SequenceCase{"CountThenInOrderThenCountAgain",
                     {count(), extract(1), extract(2), extract(3), extract(4), extract(5), extract(6), count(),
                      count()}},
        SequenceCase{"OutOfOrder", {extract(3), extract(1), extract(5), extract(2), extract(6), extract(4), extract(1)}},
        SequenceCase{"SameEntryTwice", {extract(2), extract(2), extract(4), extract(4), extract(5)}},
        SequenceCase{"NumbersThatAreNoEntry", {extract(3), extract(0), extract(4), extract(-2), extract(5)}},
        SequenceCase{"AnotherArchiveInBetween",
                     {extract(1), extract(2), extract(1, "OTHER.ARJ"), extract(3), extract(2, "OTHER.ARJ"),
                      count("OTHER.ARJ"), extract(4), count()}},
        SequenceCase{"AnotherArchiveOfTheSameLength",
                     {write("OTHER.ARJ", "shifted"), extract(1), extract(2), extract(3, "OTHER.ARJ"), extract(3),
                      extract(4, "OTHER.ARJ")}},
        SequenceCase{"RewrittenWithTheSameLengthAndAChangedHeader",
                     {extract(1), extract(2), write("MAIN.ARJ", "renumbered"), extract(3), extract(4), extract(2),
                      count()}},
        SequenceCase{"RewrittenWithAnotherLength",
                     {extract(1), extract(2), write("MAIN.ARJ", "grown"), extract(3), extract(8), count()}},
        SequenceCase{"CountedThenRewritten", {count(), write("MAIN.ARJ", "grown"), count(), extract(7)}},
        SequenceCase{"DamagedHeaderAfterAResumedWalk",
                     {write("MAIN.ARJ", "damaged"), extract(1), extract(2), extract(3), extract(4), extract(5),
                      extract(6), count(), extract(4), extract(5)}},
        SequenceCase{"DamagedHeaderFromTheStart",
                     {write("MAIN.ARJ", "damaged"), extract(5), count(), extract(1), extract(5)}}),
    [](const ::testing::TestParamInfo<SequenceCase> &p) { return std::string(p.param.label); });

// A count above 32767 does not fit the 16 bits it is handed back in; it must
// never come back as a small positive number that would pass for the whole
// archive.
TEST(EntryCount, CountsAbove32767AreNegative) {
  const struct {
    int entries;
    int expected;
  } cases[] = {{32767, 32767}, {32768, -1}, {65536, -1}, {65537, -1}};
  TempDir dir;
  const Bytes header = header_block(stored_entry("N", {}).header);
  for (const auto &c : cases) {
    Bytes bytes = archive({});
    bytes.resize(bytes.size() - end_marker().size());
    for (int i = 0; i < c.entries; ++i) bytes.insert(bytes.end(), header.begin(), header.end());
    const Bytes end = end_marker();
    bytes.insert(bytes.end(), end.begin(), end.end());
    const std::string path = dir.write("MANY.ARJ", bytes);
    EXPECT_EQ(arj_count_entries(path.c_str()), c.expected) << c.entries << " entries";
    // Entry numbers are not bound by the count's width.
    const Extraction last = extract_to(path, c.entries, dir.file("OUT"));
    EXPECT_EQ(last.result, 0) << c.entries << " entries";
    EXPECT_EQ(last.name, "N");
  }
}

}  // namespace
