// Method 4: a sliding window with fixed prefix codes for lengths and distances.
#ifndef ARJ_METHOD4_DECODER_H
#define ARJ_METHOD4_DECODER_H

#include "arj/result_code.h"

namespace arj {

// Expands the current entry (`original_size` bytes) from the bit input into
// write_output. Returns kOk, kWriteFailed or kOutOfMemory; every bit pattern is
// a valid stream.
ResultCode expand_method4();

}  // namespace arj

#endif  // ARJ_METHOD4_DECODER_H
