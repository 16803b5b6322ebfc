/*
 * Sends the window's new bytes, those between flushed and pos, to write_output and slides the
 * history so decoding can go on; window_flush is window_finish followed by the slide.
 */
#include "arj/output_window.h"

#include <cstdlib>

#include "arj/engine_streams.h"
#include "arj/output_sink.h"

namespace arj {

ResultCode window_open(OutputWindow &w) {
  w.base = static_cast<unsigned char *>(alloc_or_fail(kWindowBytes));
  if (!w.base) return kOutOfMemory;
  std::memset(w.base, 0, kWindowHistory);
  w.pos = kWindowHistory;
  w.flushed = kWindowHistory;
  return kOk;
}

void window_close(OutputWindow &w) {
  std::free(w.base);
  w.base = nullptr;
}

ResultCode window_flush(OutputWindow &w) {
  const ResultCode rc = window_finish(w);
  if (rc != kOk) return rc;
  // The last kWindowHistory bytes before pos become the new history, so back references still
  // reach them after the slide.
  std::memmove(w.base, w.base + w.pos - kWindowHistory, kWindowHistory);
  w.pos = kWindowHistory;
  w.flushed = kWindowHistory;
  return kOk;
}

ResultCode window_finish(OutputWindow &w) {
  if (w.pos <= w.flushed) return kOk;
  const ResultCode rc = write_output(w.base + w.flushed, w.pos - w.flushed);
  w.flushed = w.pos;
  return rc;
}

}  // namespace arj
