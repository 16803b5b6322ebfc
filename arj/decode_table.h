// Canonical prefix-code decode tables for methods 1-3.
//
// A table has 2^primary_bits entries indexed by the top bits of the bit
// buffer; codes longer than that continue in sub-tables of 2^(16 - primary_bits)
// entries indexed by the following bits. An entry holds the code's whole length
// in its low bits and the symbol in its high half; a sub-table link has
// kLinkFlag set and the sub-table's start in the high half. So the length is a
// mask away from being a shift count, and a literal byte's entry is below
// 256 << kEntrySymbolShift.
#ifndef ARJ_DECODE_TABLE_H
#define ARJ_DECODE_TABLE_H

#include <cstddef>
#include <cstdint>

#include "arj/always_inline.h"
#include "arj/format.h"
#include "arj/result_code.h"

namespace arj {

constexpr std::uint32_t kEntryLengthMask = 0x1Fu;  // bits 0-4: code length
constexpr std::uint32_t kLinkFlag = 0x80u;         // bit 7: a link to a sub-table
constexpr int kEntrySymbolShift = 16;              // bits 16-31: symbol or sub-table start
// Decodes to a symbol outside every alphabet: a code that cannot be used.
constexpr std::uint32_t kUnusableSymbol = 0xFFFFu;

static_assert(kMaxCodeLength <= static_cast<int>(kEntryLengthMask), "every code length fits its field");
static_assert((kLinkFlag & kEntryLengthMask) == 0, "the link flag stays clear of the length");
static_assert(kLinkFlag < (1u << kEntrySymbolShift), "the link flag stays clear of the symbol");
static_assert(kUnusableSymbol < (1u << (32 - kEntrySymbolShift)), "every symbol fits its field");

// Entries a table needs: its primary part and room for every sub-table a code
// of `symbols` symbols can ask for. Only complete codes are built, and in a
// complete code the codes that share a primary index beyond the primary width
// fill a whole subtree, so each sub-table holds at least two of them: an
// alphabet of n symbols needs at most n / 2 sub-tables (as zlib's ENOUGH
// bounds its tables, here by a simpler count).
constexpr std::size_t decode_table_size(int symbols, int primary_bits) {
  return (std::size_t{1} << primary_bits) +
         static_cast<std::size_t>(symbols / 2) * (std::size_t{1} << (kMaxCodeLength - primary_bits));
}

inline std::uint32_t table_entry(std::uint32_t symbol, int length) {
  return (symbol << kEntrySymbolShift) | static_cast<std::uint32_t>(length);
}
ARJ_ALWAYS_INLINE std::uint32_t table_symbol(std::uint32_t entry) { return entry >> kEntrySymbolShift; }
ARJ_ALWAYS_INLINE int table_length(std::uint32_t entry) { return static_cast<int>(entry & kEntryLengthMask); }
inline std::uint32_t table_link(std::size_t sub_start) {
  return kLinkFlag | (static_cast<std::uint32_t>(sub_start) << kEntrySymbolShift);
}

// Looks up the entry for the stream bits at the top of `bits`.
ARJ_ALWAYS_INLINE std::uint32_t table_lookup(const std::uint32_t *table, int primary_bits, std::uint64_t bits) {
  std::uint32_t e = table[bits >> (64 - primary_bits)];
  if (e & kLinkFlag)
    e = table[(e >> kEntrySymbolShift) +
              static_cast<std::uint32_t>((bits >> (64 - kMaxCodeLength)) & ((1u << (kMaxCodeLength - primary_bits)) - 1u))];
  return e;
}

// Builds the table for `n` code lengths (0 to 16; 0 = absent). Returns kOk, or
// kBadCode when the lengths do not fill the code space exactly. Lengths that are all
// 0 give a table whose every entry is unusable: it fails only when used.
ResultCode build_decode_table(int n, const std::uint8_t *lengths, int primary_bits, std::uint32_t *table,
                       std::size_t table_size);

// A code of one symbol that takes no bits; a symbol outside the alphabet of
// `n` symbols makes it unusable.
void fill_single_symbol(std::uint32_t symbol, int n, int primary_bits, std::uint32_t *table);

}  // namespace arj

#endif  // ARJ_DECODE_TABLE_H
