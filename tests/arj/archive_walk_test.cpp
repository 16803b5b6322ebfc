// walk_archive: one pass over an archive that may sit inside a larger file,
// extracting into sinks with the entry points' checks and decoders.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>

#include "arj/archive_reader.h"
#include "tests/arj/engine_test_util.h"

namespace {

using namespace twtest;

// Appends every write and never refuses. One sink serves all entries, so the collector clears it
// before each entry and copies its bytes out when the entry is done.
struct MemorySink : arj::EntrySink {
  Bytes bytes;
  bool write(const unsigned char *data, std::size_t length) override {
    bytes.insert(bytes.end(), data, data + length);
    return true;
  }
};

// result stays -1 until on_entry_done fills it in, so an entry whose completion never arrives
// stays visible as -1.
struct Outcome {
  arj::EntryInfo info;
  int result = -1;  // -1: not extracted
  Bytes bytes;
};

// Extracts every entry into memory, or stops after `stop_after` entries.
struct Collector : arj::EntryVisitor {
  std::vector<Outcome> seen;
  MemorySink sink;
  int stop_after = -1;
  // Returning false stops the walk. With stop_after at -1 the size never matches, so every entry
  // is taken; with 2, the third entry is refused and only two outcomes exist.
  bool on_entry(const arj::EntryInfo &info, arj::EntryAction &action) override {
    if (static_cast<int>(seen.size()) == stop_after) return false;
    seen.push_back({info, -1, {}});
    sink.bytes.clear();
    action.sink = &sink;
    return true;
  }
  // Assumes on_entry accepted this entry, since it writes into the last outcome pushed. The bytes
  // are copied here because the shared sink is cleared for the next entry.
  void on_entry_done(const arj::EntryInfo &, int result) override {
    seen.back().result = result;
    seen.back().bytes = sink.bytes;
  }
};

const Bytes kText = to_bytes("line one\nline two\n");
// Holds a 0xFF byte and a bare LF; the stored and binary entries must come back unchanged, with no
// CR added.
const Bytes kBinary = to_bytes("\x01\x02\n\xFF binary");

// Five entries whose expected results are, in order: 0, 106 (CRC flipped by one bit), 112 (method
// 7), 102 (damaged method-2 stream), and 0 (method 4). Only the first is marked as text through
// content_type 1.
std::vector<Entry> mixed_entries() {
  Entry text = make_entry("TEXT.TXT", 1, kText, lzh_compress(kText));
  text.header.content_type = 1;
  Entry bad_crc = stored_entry("BADCRC.BIN", kBinary);
  bad_crc.header.data_crc ^= 1;
  Entry unknown = stored_entry("METHOD7.BIN", kBinary);
  unknown.header.pack_method = 7;
  Entry damaged = make_entry("DAMAGED.BIN", 2, kBinary, Bytes{0x00, 0x01, 0xF8, 0x00});  // code-length count 31
  return {text, bad_crc, unknown, damaged, make_entry("LAST.BIN", 4, kBinary, method4_compress(kBinary))};
}

// The archive sits behind 3000 filler bytes, so the walk starts at offset 3000; header and data
// offsets it reports are positions in the whole file, hence header_offset above 3000.
TEST(ArchiveWalk, FromAnOffsetInsideALargerFile) {
  const Bytes stub(3000, 'S');
  Bytes file = stub;
  const Bytes arc = archive(mixed_entries());
  file.insert(file.end(), arc.begin(), arc.end());
  const ArchiveOnDisk disk(file);
  Collector c;
  int entries_seen = -1;
  EXPECT_EQ(arj::walk_archive(disk.path().c_str(), 3000, c, &entries_seen), 0);
  EXPECT_EQ(entries_seen, 5);
  ASSERT_EQ(c.seen.size(), 5u);

  const arj::EntryInfo &first = c.seen[0].info;
  EXPECT_EQ(first.number, 1);
  EXPECT_EQ(first.name, "TEXT.TXT");
  EXPECT_EQ(first.pack_method, 1);
  EXPECT_EQ(first.content_type, 1);
  EXPECT_EQ(first.original_size, kText.size());
  EXPECT_EQ(first.data_crc, crc_of(kText));
  EXPECT_GT(first.header_offset, 3000);
  // Each entry's data ends exactly where the next header begins, so the walk leaves no gap between
  // entries.
  EXPECT_EQ(first.data_offset + static_cast<long>(first.packed_size), c.seen[1].info.header_offset);

  // The sink gets the bytes a file would: CR LF in text entries.
  EXPECT_EQ(c.seen[0].result, 0);
  EXPECT_EQ(c.seen[0].bytes, to_bytes("line one\r\nline two\r\n"));
  // Failed entries do not end the walk; the entry after them still extracts.
  EXPECT_EQ(c.seen[1].result, 106);
  EXPECT_EQ(c.seen[2].result, 112);
  EXPECT_EQ(c.seen[3].result, 102);
  EXPECT_EQ(c.seen[4].result, 0);
  EXPECT_EQ(c.seen[4].bytes, kBinary);
}

TEST(ArchiveWalk, SameBytesAsTheEntryPoints) {
  const std::vector<Entry> entries = mixed_entries();
  const ArchiveOnDisk disk(archive(entries));
  Collector c;
  ASSERT_EQ(arj::walk_archive(disk.path().c_str(), 0, c, nullptr), 0);
  ASSERT_EQ(c.seen.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Entry numbers for the single-entry extraction start at 1, while the collector's index starts
    // at 0. Bytes are compared only where both extractions succeeded.
    const Extraction x = disk.extract(static_cast<int>(i + 1));
    EXPECT_EQ(x.result, c.seen[i].result) << i;
    if (x.result == 0) {
      EXPECT_EQ(x.data, c.seen[i].bytes) << i;
    }
  }
}

// A damaged entry header after two good entries ends the walk with its code.
struct DamagedHeaderCase {
  const char *label;
  std::function<Bytes(const Bytes &good_header)> damage;
  int result;
};

class DamagedHeader : public ::testing::TestWithParam<DamagedHeaderCase> {};

TEST_P(DamagedHeader, EndsTheWalkWithItsCode) {
  const DamagedHeaderCase &damaged = GetParam();
  Bytes bytes = archive({stored_entry("A", kBinary), stored_entry("B", kBinary)});
  // The last 4 bytes are dropped so that the damaged third header takes the place of the archive's
  // closing bytes.
  bytes.resize(bytes.size() - 4);
  const Bytes bad = damaged.damage(header_block(basic_header(stored_entry("C", kBinary).header), {to_bytes("ext")}));
  bytes.insert(bytes.end(), bad.begin(), bad.end());
  const ArchiveOnDisk disk(bytes);
  Collector c;
  int entries_seen = -1;
  EXPECT_EQ(arj::walk_archive(disk.path().c_str(), 0, c, &entries_seen), damaged.result);
  // Only the two good entries count; the damaged header is never offered to the visitor.
  EXPECT_EQ(entries_seen, 2);
  EXPECT_EQ(c.seen.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedHeader,
    ::testing::Values(DamagedHeaderCase{"CrcWrong",
                                        [](Bytes h) {
                                          // Flipping one bit inside the basic header breaks its
                                          // CRC, which gives 109.
                                          h[8] ^= 1;  // a byte of the basic header
                                          return h;
                                        },
                                        109},
                      DamagedHeaderCase{"NoMarker",
                                        [](Bytes h) {
                                          // The second marker byte is changed from 0xEA, so no
                                          // header is recognised here (101).
                                          h[1] = 0xEB;
                                          return h;
                                        },
                                        101},
                      DamagedHeaderCase{"BasicSize2601",
                                        [](Bytes h) {
                                          // The size field is little-endian: 0x0A29 is 2601, one
                                          // more than the 2600 the reader accepts, which also
                                          // gives 101.
                                          h[2] = 0x29;
                                          h[3] = 0x0A;
                                          return h;
                                        },
                                        101},
                      DamagedHeaderCase{"EndsInsideItsExtendedHeaders",
                                        [](Bytes h) {
                                          // Cutting 4 bytes ends the block inside its extended
                                          // headers, so the read runs past the end of the file
                                          // (104).
                                          h.resize(h.size() - 4);
                                          return h;
                                        },
                                        104}),
    [](const ::testing::TestParamInfo<DamagedHeaderCase> &p) { return std::string(p.param.label); });

TEST(ArchiveWalk, TruncatedDataEndsTheWalk) {
  Bytes bytes = archive({stored_entry("A", kBinary), stored_entry("B", Bytes(5000, 'b'))});
  // Cutting 100 bytes shortens only B's 5000 data bytes. A still extracts with 0 and B ends with
  // 104, which is also the walk's result.
  bytes.resize(bytes.size() - 100);
  const ArchiveOnDisk disk(bytes);
  Collector c;
  EXPECT_EQ(arj::walk_archive(disk.path().c_str(), 0, c, nullptr), 104);
  ASSERT_EQ(c.seen.size(), 2u);
  EXPECT_EQ(c.seen[0].result, 0);
  EXPECT_EQ(c.seen[1].result, 104);
}

TEST(ArchiveWalk, VisitorStopsTheWalk) {
  const ArchiveOnDisk disk(archive(mixed_entries()));
  Collector c;
  c.stop_after = 2;
  // A visitor that stops the walk is not an error: the walk returns 0.
  EXPECT_EQ(arj::walk_archive(disk.path().c_str(), 0, c, nullptr), 0);
  EXPECT_EQ(c.seen.size(), 2u);
}

TEST(ArchiveWalk, ResultCodesBeforeTheFirstEntry) {
  TempDir dir;
  Collector c;
  // Three failures before any entry: a missing file (103), a file with no marker at all (111), and
  // a marker whose header size is 0 (100).
  EXPECT_EQ(arj::walk_archive(dir.file("MISSING").c_str(), 0, c, nullptr), 103);
  EXPECT_EQ(arj::walk_archive(dir.write("X", to_bytes("no archive")).c_str(), 0, c, nullptr), 111);
  EXPECT_EQ(arj::walk_archive(dir.write("Y", {0x60, 0xEA, 0, 0, 0, 0, 0, 0}).c_str(), 0, c, nullptr), 100);
  EXPECT_TRUE(c.seen.empty());
}

// A refusing sink gives 105 for stored, method 1 and method 4 entries alike. The walk itself still
// returns 0 and reaches all three entries.
TEST(ArchiveWalk, FailingSinkGives105) {
  struct Refuses : arj::EntrySink {
    bool write(const unsigned char *, std::size_t) override { return false; }
  };
  struct RefusingVisitor : arj::EntryVisitor {
    Refuses sink;
    std::vector<int> results;
    bool on_entry(const arj::EntryInfo &, arj::EntryAction &action) override {
      action.sink = &sink;
      return true;
    }
    void on_entry_done(const arj::EntryInfo &, int result) override { results.push_back(result); }
  } v;
  const ArchiveOnDisk disk(archive({stored_entry("A", kBinary), make_entry("B", 1, kBinary, lzh_compress(kBinary)),
                                    make_entry("C", 4, kBinary, method4_compress(kBinary))}));
  EXPECT_EQ(arj::walk_archive(disk.path().c_str(), 0, v, nullptr), 0);
  EXPECT_EQ(v.results, (std::vector<int>{105, 105, 105}));
}

// A sink that takes the first `limit` bytes and refuses every write that
// would pass them, counting the refusals.
struct FillsUp : arj::EntrySink {
  std::size_t limit = 0;
  std::size_t taken = 0;
  int refusals = 0;
  bool write(const unsigned char *, std::size_t length) override {
    // After the first refusal, refusals is nonzero, so every later write is refused and counted.
    // The test expects exactly 1, which shows that no write follows a refused one.
    if (refusals == 0 && taken + length <= limit) {
      taken += length;
      return true;
    }
    ++refusals;
    return false;
  }
};

// Extracts the entry named BIG.BIN into the sink; only notes the others.
struct BigIntoSink : arj::EntryVisitor {
  FillsUp sink;
  std::vector<std::string> names;
  int result = -1;
  bool on_entry(const arj::EntryInfo &info, arj::EntryAction &action) override {
    names.push_back(info.name);
    if (info.name == "BIG.BIN") action.sink = &sink;
    return true;
  }
  void on_entry_done(const arj::EntryInfo &, int entry_result) override { result = entry_result; }
};

// A write that fails after more than 160 KB have gone out, with much of the
// entry still to come: the entry ends with 105 at once, nothing is written
// after the refused write, and the walk goes on to the next entry.
TEST(ArchiveWalk, WriteFailureDeepInAnEntryEndsIt) {
  std::mt19937 engine(9);
  Bytes big(600000);
  for (std::size_t i = 0; i < big.size(); ++i)
    big[i] = static_cast<std::uint8_t>(i % 7 == 0 ? engine() : "a few words repeat "[i % 19]);
  const Bytes lzh = lzh_compress(big);
  // Methods 1 and 3 are given the same LZH-packed bytes.
  const std::vector<std::pair<int, Bytes>> methods = {{0, big}, {1, lzh}, {3, lzh}, {4, method4_compress(big)}};
  for (const auto &[method, packed] : methods) {
    const ArchiveOnDisk disk(archive({make_entry("BIG.BIN", method, big, packed), stored_entry("NEXT", kBinary)}));
    // Both limits, 160 KiB and 400 KiB, lie well inside the 600000-byte entry, so the refusal
    // comes mid-stream.
    for (const std::size_t limit : {160u * 1024, 400u * 1024}) {
      SCOPED_TRACE(testing::Message() << "method " << method << ", limit " << limit);
      BigIntoSink v;
      v.sink.limit = limit;
      EXPECT_EQ(arj::walk_archive(disk.path().c_str(), 0, v, nullptr), 0);
      EXPECT_EQ(v.names, (std::vector<std::string>{"BIG.BIN", "NEXT"}));
      EXPECT_EQ(v.result, 105);
      // The taken count must come within 100 KiB of the limit, for example above 60 KiB for the
      // 160 KiB limit. This shows the writes went out steadily until the refusal rather than
      // failing early.
      EXPECT_GT(v.sink.taken, limit - 100u * 1024);  // the refusal came late in the entry
      EXPECT_EQ(v.sink.refusals, 1);
    }
  }
}

}  // namespace
