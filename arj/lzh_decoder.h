// Methods 1 to 3: a sliding window with blocks of static prefix codes.
#ifndef ARJ_LZH_DECODER_H
#define ARJ_LZH_DECODER_H

#include "arj/result_code.h"

namespace arj {

// Expands the current entry (`original_size` bytes) from the bit input into
// write_output. Returns kOk, or kBadCode (damaged stream), kWriteFailed or
// kOutOfMemory.
ResultCode expand_lzh();

}  // namespace arj

#endif  // ARJ_LZH_DECODER_H
