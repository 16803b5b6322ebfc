// The one way out for unpacked bytes, and the stored method's copy.
#ifndef ARJ_OUTPUT_SINK_H
#define ARJ_OUTPUT_SINK_H

#include <cstddef>

#include "arj/result_code.h"

namespace arj {

// Folds the bytes into the CRC register, then writes them to the output: as
// they are for a binary entry; for a text entry with bit 7 cleared (unless the
// entry comes from UNIX) and every LF written as CR LF, the same bytes on every
// platform. Returns kOk, or kWriteFailed (reported) when the output does not
// take them.
ResultCode write_output(const unsigned char *data, std::size_t length);

// Method 0: copies `packed_remaining` bytes from the archive through the sink.
// Returns kOk, kArchiveTruncated, kWriteFailed or kOutOfMemory.
ResultCode copy_stored();

}  // namespace arj

#endif  // ARJ_OUTPUT_SINK_H
