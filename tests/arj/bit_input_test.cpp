// The bit input as the decoders drive it: a BitReader loaded from the engine,
// refilled and read in registers, and handed back: bit order, widths, the
// packed-size budget and a truncated archive.
#include <gtest/gtest.h>

#include <random>

#include "arj/bit_input.h"
#include "arj/engine_state.h"
#include "arj/engine_streams.h"
#include "tests/support/arj_fixtures.h"

namespace {

using namespace twtest;
using arj::engine;

// Opens `file_bytes` as the archive and starts the bit input at `offset` with
// a budget of `packed` bytes, then loads the reader as a decoder does.
class BitInputTest : public ::testing::Test {
 protected:
  void start(const Bytes &file_bytes, std::int32_t packed, long offset = 0) {
    ASSERT_TRUE(arj::engine_start());
    arj::reset_streams();
    path_ = dir_.write("bits.bin", file_bytes);
    ASSERT_EQ(arj::open_archive(path_.c_str()), arj::kOk);
    arj::archive_seek(offset);
    engine().packed_remaining = packed;
    arj::bits_start();
    r_ = arj::bits_load();
  }
  void TearDown() override { arj::close_archive(); }

  // The next n bits (0 to 32), refilled first as the decoders' careful path does.
  std::uint32_t take(int n) {
    arj::refill(r_);
    return r_.take(n);
  }
  // The next 16 bits without using them up.
  std::uint32_t peek16() {
    arj::refill(r_);
    return r_.peek(16);
  }

  TempDir dir_;
  std::string path_;
  arj::BitReader r_{};
};

TEST_F(BitInputTest, TakesBitsMostSignificantFirst) {
  start({0xA5, 0x0F}, 2);
  EXPECT_EQ(peek16(), 0xA50Fu);
  EXPECT_EQ(take(3), 5u);
  EXPECT_EQ(take(9), 0x050u);
  EXPECT_EQ(take(4), 0xFu);
  EXPECT_EQ(peek16(), 0u);
}

TEST_F(BitInputTest, TakeZeroChangesNothingAndConsumeSixteenMovesAWholeWord) {
  start({0x12, 0x34, 0x56, 0x78}, 4);
  EXPECT_EQ(take(0), 0u);
  EXPECT_EQ(peek16(), 0x1234u);
  r_.consume(16);
  EXPECT_EQ(peek16(), 0x5678u);
  r_.consume(4);
  EXPECT_EQ(peek16(), 0x6780u);
}

// Whatever the budget, exactly that many bytes are read from the archive and
// zero bits follow, although the file goes on with 0xFF bytes. Handed back,
// the reader leaves the archive right behind the entry's data.
class BitBudgetTest : public BitInputTest, public ::testing::WithParamInterface<int> {};

TEST_P(BitBudgetTest, ReadsNoMoreThanThePackedSize) {
  const int budget = GetParam();
  Bytes file = {0x00, 0x00, 0x00};  // bytes before the entry's data
  for (int i = 0; i < budget; ++i) file.push_back(static_cast<std::uint8_t>(0x11 * (i % 15 + 1)));
  file.insert(file.end(), 100000, 0xFF);
  start(file, budget, 3);
  for (int i = 0; i < budget + 12; ++i) {
    const std::uint32_t expected = i < budget ? 0x11u * static_cast<std::uint32_t>(i % 15 + 1) : 0u;
    EXPECT_EQ(take(8), expected) << "byte " << i;
  }
  arj::bits_store(r_);
  EXPECT_EQ(engine().packed_remaining, 0);
  EXPECT_EQ(arj::archive_tell(), 3 + budget);
}

INSTANTIATE_TEST_SUITE_P(Budgets, BitBudgetTest, ::testing::Values(0, 1, 2, 7, 8, 9, 100, 70000));

TEST_F(BitInputTest, TruncatedArchiveYieldsBytesOf255ThenZeros) {
  start({0x01, 0x02}, 5);
  const std::uint32_t expected[] = {0x01, 0x02, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
  for (std::uint32_t e : expected) EXPECT_EQ(take(8), e);
  arj::bits_store(r_);
  EXPECT_EQ(engine().packed_remaining, 0);
}

// Random widths across the archive buffer's refills agree with a plain
// bit-by-bit reading of the same bytes. The reader takes the fast refill
// wherever a decoder's fast loop would, and is handed back to the engine and
// loaded again now and then, as the decoders do between their loops.
TEST_F(BitInputTest, RandomWidthsMatchAPlainReading) {
  std::mt19937 rng(12345);
  Bytes data(200000);
  for (auto &b : data) b = static_cast<std::uint8_t>(rng());
  start(data, static_cast<std::int32_t>(data.size()));
  std::size_t bit = 0;
  while (bit + 32 < data.size() * 8) {
    const int n = static_cast<int>(rng() % 33);
    std::uint32_t expected = 0;
    for (int i = 0; i < n; ++i, ++bit) expected = (expected << 1) | ((data[bit / 8] >> (7 - bit % 8)) & 1u);
    if (r_.fast_end - r_.next >= 8)
      arj::refill_unchecked(r_);
    else
      arj::refill(r_);
    ASSERT_EQ(r_.take(n), expected) << "at bit " << bit;
    if (rng() % 64 == 0) {
      arj::bits_store(r_);
      r_ = arj::bits_load();
    }
  }
}

}  // namespace
