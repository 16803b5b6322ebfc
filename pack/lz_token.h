// One parsed token of the sliding-window stream: a literal byte, or a match
// held as its literal/length symbol (length + arj::kLengthSymbolBias) and its distance value
// (bytes back − 1) in the upper half.
#ifndef PACK_LZ_TOKEN_H
#define PACK_LZ_TOKEN_H

#include <cstdint>

#include "arj/format.h"

namespace pack {

using LzToken = std::uint32_t;

inline LzToken literal_token(std::uint8_t byte) { return byte; }
inline LzToken match_token(unsigned length, unsigned back) {
  return (length + arj::kLengthSymbolBias) | ((back - 1) << 16);
}
inline unsigned token_symbol(LzToken t) { return t & 0xFFFF; }
inline bool token_is_match(LzToken t) { return (t & 0xFFFF) >= unsigned{arj::kFirstLengthSymbol}; }
inline unsigned token_length(LzToken t) { return (t & 0xFFFF) - arj::kLengthSymbolBias; }
inline unsigned token_distance_value(LzToken t) { return t >> 16; }

}  // namespace pack

#endif  // PACK_LZ_TOKEN_H
