// The decoders' sliding window, laid out flat: a cleared history of one
// window's size, then room for new output. Matches never wrap, and a match copy
// may run a few bytes past its end. When the room is nearly used up the new
// bytes go to write_output and the last window's worth of bytes slides to the
// front. A reference to a position the entry has not written reads 0.
#ifndef ARJ_OUTPUT_WINDOW_H
#define ARJ_OUTPUT_WINDOW_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "arj/always_inline.h"
#include "arj/format.h"
#include "arj/result_code.h"

namespace arj {

constexpr std::size_t kWindowHistory = static_cast<std::size_t>(kWindowSize);
constexpr std::size_t kWindowRoom = 6 * kWindowHistory;
constexpr std::size_t kWindowSlack = kMaxMatch + 16;
constexpr std::size_t kWindowBytes = kWindowHistory + kWindowRoom + kWindowSlack;
// Largest distance back (1-based) that stays inside the window.
constexpr std::uint32_t kMaxBackReference = static_cast<std::uint32_t>(kWindowSize);

struct OutputWindow {
  unsigned char *base;
  std::size_t pos;      // next byte to store
  std::size_t flushed;  // bytes before this have gone to write_output
};

// Allocates and clears the history; returns kOk or kOutOfMemory.
ResultCode window_open(OutputWindow &w);
void window_close(OutputWindow &w);
// Writes out what is new and slides the history to the front. Returns kOk or
// kWriteFailed.
ResultCode window_flush(OutputWindow &w);
// Writes out whatever has not been written yet. Returns kOk or kWriteFailed.
ResultCode window_finish(OutputWindow &w);

// Copies `length` bytes from `distance` bytes back (distance 1 to the window
// size). Overlapping copies repeat the bytes just written, as the format needs.
// Every way copies whole 8- or 16-byte steps, so the last step may write up to
// kCopyOvershoot bytes past the end, into room that is not yet output.
constexpr std::size_t kCopyOvershoot = 15;
static_assert(kWindowSlack >= kMaxMatch + kCopyOvershoot, "the window's slack takes a match's overrun");

ARJ_ALWAYS_INLINE void copy_match(unsigned char *out, std::uint32_t distance, std::uint32_t length) {
  const unsigned char *src = out - distance;
  unsigned char *const end = out + length;
  if (distance >= 16) {
    do {
      std::memcpy(out, src, 16);
      out += 16;
      src += 16;
    } while (out < end);
  } else if (distance >= 8) {
    do {
      std::memcpy(out, src, 8);
      out += 8;
      src += 8;
    } while (out < end);
  } else if (distance == 1) {
    const std::uint64_t pattern = *src * 0x0101010101010101ull;
    do {
      std::memcpy(out, &pattern, 8);
      out += 8;
    } while (out < end);
  } else {
    // A period of 2 to 7 bytes: the first 8 bytes one at a time, then 8-byte
    // steps from a whole number of periods back, at least 8 bytes, so that
    // each step reads only bytes already written.
    static constexpr unsigned char kPeriodsBack[8] = {0, 0, 8, 9, 8, 10, 12, 14};
    for (int i = 0; i < 8; ++i) out[i] = src[i];
    const std::size_t back = kPeriodsBack[distance];
    out += 8;
    while (out < end) {
      std::memcpy(out, out - back, 8);
      out += 8;
    }
  }
}

}  // namespace arj

#endif  // ARJ_OUTPUT_WINDOW_H
