#include "arj/lzh_decoder.h"

#include <cstring>

#include "arj/always_inline.h"
#include "arj/bit_input.h"
#include "arj/decode_table.h"
#include "arj/engine_state.h"
#include "arj/engine_streams.h"
#include "arj/format.h"
#include "arj/output_window.h"

namespace arj {
namespace {

constexpr int kZeroRunAfter = 3;  // the code-length code's zero run follows its third length

// Reads the lengths of the code-length code (with its zero-run field) or of the
// distance code into short_lengths, and builds short_table.
ResultCode read_short_lengths(BitReader &r, int n, bool has_zero_run) {
  EngineState &g = engine();
  refill(r);
  const int count = static_cast<int>(r.take(5));
  if (count == 0) {
    const std::uint32_t symbol = r.take(5);
    std::memset(g.short_lengths, 0, sizeof g.short_lengths);
    fill_single_symbol(symbol, n, kShortTableBits, g.short_table);
    return kOk;
  }
  if (count > n) return kBadCode;
  int i = 0;
  while (i < count) {
    refill(r);
    int v = static_cast<int>(r.peek(3));
    if (v == 7) {
      // A run of 1 bits after the field, closed by a 0 bit, adds to the length.
      std::uint64_t rest = r.buf << 3;
      while (v < 20 && (rest >> 63) != 0) {
        ++v;
        rest <<= 1;
      }
      if (v > kMaxCodeLength) return kBadCode;
      r.consume(v - 3);
    } else {
      r.consume(3);
    }
    g.short_lengths[i++] = static_cast<std::uint8_t>(v);
    if (has_zero_run && i == kZeroRunAfter) {
      int zeros = static_cast<int>(r.take(2));
      if (i + zeros > n) return kBadCode;
      while (zeros-- > 0) g.short_lengths[i++] = 0;
    }
  }
  for (; i < n; ++i) g.short_lengths[i] = 0;
  return build_decode_table(n, g.short_lengths, kShortTableBits, g.short_table, kShortTableSize);
}

ResultCode read_lit_len_lengths(BitReader &r) {
  EngineState &g = engine();
  refill(r);
  const int count = static_cast<int>(r.take(9));
  if (count == 0) {
    const std::uint32_t symbol = r.take(9);
    std::memset(g.lit_len_lengths, 0, sizeof g.lit_len_lengths);
    fill_single_symbol(symbol, kLitLenSymbols, kLitLenTableBits, g.lit_len_table);
    return kOk;
  }
  if (count > kLitLenSymbols) return kBadCode;
  int i = 0;
  while (i < count) {
    refill(r);
    const std::uint32_t e = table_lookup(g.short_table, kShortTableBits, r.buf);
    const std::uint32_t c = table_symbol(e);
    if (c >= static_cast<std::uint32_t>(kCodeLenSymbols)) return kBadCode;
    r.consume(table_length(e));
    if (c <= 2) {
      int zeros = 1;
      if (c == 1) zeros = static_cast<int>(r.take(4)) + 3;
      else if (c == 2) zeros = static_cast<int>(r.take(9)) + 20;
      if (i + zeros > kLitLenSymbols) return kBadCode;
      std::memset(g.lit_len_lengths + i, 0, static_cast<std::size_t>(zeros));
      i += zeros;
    } else {
      g.lit_len_lengths[i++] = static_cast<std::uint8_t>(c - 2);
    }
  }
  std::memset(g.lit_len_lengths + i, 0, static_cast<std::size_t>(kLitLenSymbols - i));
  return build_decode_table(kLitLenSymbols, g.lit_len_lengths, kLitLenTableBits, g.lit_len_table,
                            kLitLenTableSize);
}

// Distance table entries are rewritten once per block so that a match's
// distance costs one lookup: the base distance in the high half, the count of
// extra bits in its own field, and code length plus extra bits in the low bits,
// where the shift of one step finds them. The link flag stays clear, so a
// primary entry still tells a sub-table link from a distance.
constexpr std::uint32_t kDistanceBitsMask = kEntryLengthMask;  // bits 0-4: code and extra bits
constexpr int kDistanceExtraShift = 8;                          // bits 8-11: extra bits
constexpr std::uint32_t kDistanceExtraMask = 0xFu;
constexpr std::uint32_t kDistanceUnusable = 0x1000u;            // bit 12: not a distance code
constexpr int kDistanceBaseShift = 16;                          // bits 16-31: base distance

static_assert(kMaxCodeLength + kMaxDistanceExtraBits <= static_cast<int>(kDistanceBitsMask),
              "a code with its extra bits fits the bits field");
static_assert(kMaxDistanceExtraBits <= static_cast<int>(kDistanceExtraMask), "the extra-bit count fits its field");
static_assert((kDistanceBitsMask & (kDistanceExtraMask << kDistanceExtraShift)) == 0 &&
                  ((kDistanceBitsMask | (kDistanceExtraMask << kDistanceExtraShift)) & kDistanceUnusable) == 0,
              "the distance fields and the unusable flag do not overlap");
static_assert(((kDistanceBitsMask | (kDistanceExtraMask << kDistanceExtraShift) | kDistanceUnusable) & kLinkFlag) == 0,
              "the link flag stays clear of every distance field");
static_assert(kDistanceUnusable < (1u << kDistanceBaseShift) &&
                  (1u << kMaxDistanceExtraBits) < (1u << (32 - kDistanceBaseShift)),
              "the base distance fits the high half");

// Distance symbol s stands for 2^(s-1) plus s - 1 further bits (0 for s = 0).
std::uint32_t distance_entry(std::uint32_t entry) {
  const std::uint32_t s = table_symbol(entry);
  const std::uint32_t length = static_cast<std::uint32_t>(table_length(entry));
  if (s >= static_cast<std::uint32_t>(kDistanceSymbols)) return kDistanceUnusable | length;
  const std::uint32_t base = s == 0 ? 0 : 1u << (s - 1);
  const std::uint32_t extra = s == 0 ? 0 : s - 1;
  return (base << kDistanceBaseShift) | (extra << kDistanceExtraShift) | (length + extra);
}

void make_distance_entries(std::uint32_t *table) {
  constexpr std::uint32_t kPrimary = 1u << kShortTableBits;
  constexpr std::uint32_t kSub = 1u << (kMaxCodeLength - kShortTableBits);
  for (std::uint32_t i = 0; i < kPrimary; ++i) {
    const std::uint32_t e = table[i];
    if ((e & kLinkFlag) == 0) {
      table[i] = distance_entry(e);
      continue;
    }
    std::uint32_t *sub = table + table_symbol(e);
    for (std::uint32_t j = 0; j < kSub; ++j) sub[j] = distance_entry(sub[j]);
  }
}

// Reads a match's distance code and its extra bits (held by the caller) and
// gives the distance less one. False for a code the stream cannot use, and for
// a distance that reaches before the window's start: both are stream damage.
ARJ_ALWAYS_INLINE bool take_distance(BitReader &r, const std::uint32_t *short_table, std::uint32_t &distance) {
  const std::uint32_t d = table_lookup(short_table, kShortTableBits, r.buf);
  if (d & kDistanceUnusable) return false;
  // The code and its extra bits are taken in one step; shifting by one first
  // keeps a width of 0 defined.
  const int total = static_cast<int>(d & kDistanceBitsMask);
  const std::uint32_t extra_mask = (1u << ((d >> kDistanceExtraShift) & kDistanceExtraMask)) - 1u;
  const std::uint32_t code_and_extra = static_cast<std::uint32_t>((r.buf >> 1) >> (63 - total));
  distance = (d >> kDistanceBaseShift) + (code_and_extra & extra_mask);
  r.consume(total);
  return distance < kMaxBackReference;
}

// Takes and returns the reader by value so that the caller's copy can stay in
// registers through its loop. `symbols` receives the block's symbol count.
BitReader read_block_header(BitReader r, std::uint32_t &symbols, ResultCode &rc) {
  refill(r);
  const std::uint32_t size = r.take(16);
  // The counter is 16 bits wide and counts down after its test: 0 means 65536.
  symbols = size == 0 ? 0x10000u : size;
  rc = read_short_lengths(r, kCodeLenSymbols, true);
  if (rc == kOk) rc = read_lit_len_lengths(r);
  if (rc == kOk) rc = read_short_lengths(r, kDistanceSymbols, false);
  if (rc == kOk) make_distance_entries(engine().short_table);
  return r;
}

// Bounds of the fast loop. A symbol takes at most a literal/length code, a
// distance code and its extra bits; one refill holds that many bits.
constexpr int kMaxSymbolBits = kMaxCodeLength + kMaxCodeLength + kMaxDistanceExtraBits;
constexpr int kMaxSymbolBytes = (kMaxSymbolBits + 7) / 8;
static_assert(kMaxSymbolBits <= kBitsAfterRefill, "one refill serves a whole symbol");
// Input the fast loop keeps in hand beyond its symbols: the 8 bytes one refill
// loads, and up to 8 more that the bit buffer holds ahead of the bits used.
constexpr std::ptrdiff_t kFastInputSlack = 2 * sizeof(std::uint64_t);
// One literal/length symbol whose table entry is `e`, with its distance for a
// match: takes its bits, stores its bytes at `out` and advances it. False for
// a damaged stream. With kLookAhead (the fast loop, where a refill needs no
// test) `e` receives the next symbol's entry, looked up once this symbol's
// bits are all taken and before a match's bytes are copied, so that the lookup
// overlaps the copy.
template <bool kLookAhead>
ARJ_ALWAYS_INLINE bool decode_symbol(BitReader &r, std::uint32_t &e, const std::uint32_t *lit_len_table,
                                     const std::uint32_t *short_table, unsigned char *&out) {
  r.consume(table_length(e));
  const std::uint32_t symbol = table_symbol(e);
  if (symbol < static_cast<std::uint32_t>(kFirstLengthSymbol)) {
    *out++ = static_cast<unsigned char>(symbol);
    if (kLookAhead) {
      refill_unchecked(r);
      e = table_lookup(lit_len_table, kLitLenTableBits, r.buf);
    }
    return true;
  }
  if (symbol >= static_cast<std::uint32_t>(kLitLenSymbols)) return false;
  const std::uint32_t length = symbol - kLengthSymbolBias;
  std::uint32_t distance;
  if (!take_distance(r, short_table, distance)) return false;
  if (kLookAhead) {
    refill_unchecked(r);
    e = table_lookup(lit_len_table, kLitLenTableBits, r.buf);
  }
  copy_match(out, distance + 1, length);
  out += length;
  return true;
}

BitReader decode(OutputWindow &w, BitReader r, ResultCode &result) {
  EngineState &g = engine();
  const std::uint32_t *lit_len_table = g.lit_len_table;
  const std::uint32_t *short_table = g.short_table;
  long long remaining = unpacked_size();
  std::uint32_t symbols_left = 0;
  unsigned char *out = w.base + w.pos;
  unsigned char *const flush_at = w.base + kWindowHistory + kWindowRoom;
  ResultCode rc = kOk;
  while (remaining > 0) {
    if (symbols_left == 0) {
      r = read_block_header(r, symbols_left, rc);
      if (rc != kOk) {
        result = arj_fail(rc);
        return r;
      }
    }
    unsigned char *const start = out;
    unsigned char *const stop = remaining < flush_at - out ? out + remaining : flush_at;
    // Runs until the block ends, the entry is complete or the window needs
    // writing out.
    while (out < stop && symbols_left != 0) {
      // Fast loop: as many symbols as can neither reach `stop` nor run the bit
      // input out of buffered bytes, so a symbol costs one counter test and no
      // bounds test. The next symbol's table entry is fetched before the
      // current one's bytes are copied, so that the lookup overlaps the copy.
      // A symbol writes at most kMaxMatch bytes (a copy's overshoot goes
      // into the window's slack).
      const std::size_t by_output = static_cast<std::size_t>(stop - out) / kMaxMatch;
      const std::ptrdiff_t input_left = r.fast_end - r.next;
      const std::size_t by_input =
          input_left > kFastInputSlack ? static_cast<std::size_t>(input_left - kFastInputSlack) / kMaxSymbolBytes : 0;
      std::size_t n = by_output < by_input ? by_output : by_input;
      if (n > symbols_left) n = symbols_left;
      if (n > 0) {
        symbols_left -= static_cast<std::uint32_t>(n);
        refill_unchecked(r);
        std::uint32_t e = table_lookup(lit_len_table, kLitLenTableBits, r.buf);
        do {
          if (!decode_symbol<true>(r, e, lit_len_table, short_table, out)) {
            result = arj_fail(kBadCode);
            return r;
          }
        } while (--n != 0);
        continue;
      }

      // Near the end of the buffered input or of the room: one symbol with
      // every test.
      --symbols_left;
      if (r.held < kMaxSymbolBits) refill(r);
      std::uint32_t e = table_lookup(lit_len_table, kLitLenTableBits, r.buf);
      if (!decode_symbol<false>(r, e, lit_len_table, short_table, out)) {
        result = arj_fail(kBadCode);
        return r;
      }
    }
    remaining -= out - start;
    if (out >= flush_at) {
      w.pos = static_cast<std::size_t>(out - w.base);
      rc = window_flush(w);
      if (rc != kOk) {
        result = rc;
        return r;
      }
      out = w.base + w.pos;
    }
  }
  w.pos = static_cast<std::size_t>(out - w.base);
  result = window_finish(w);
  return r;
}

}  // namespace

ResultCode expand_lzh() {
  OutputWindow w;
  ResultCode rc = window_open(w);
  if (rc != kOk) return rc;
  bits_start();
  const BitReader r = decode(w, bits_load(), rc);
  bits_store(r);
  window_close(w);
  return rc;
}

}  // namespace arj
