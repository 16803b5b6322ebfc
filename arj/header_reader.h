// Finding and reading header blocks.
#ifndef ARJ_HEADER_READER_H
#define ARJ_HEADER_READER_H

#include <cstddef>
#include <cstdint>

#include "arj/result_code.h"

namespace arj {

// What a look for a header block came to: a block was found (and read), there
// was none (the scan found no block, or the block read was the end marker), or
// it failed with a code that has already been reported.
enum class HeaderStatus { kFound, kNone, kFailed };

struct HeaderResult {
  HeaderStatus status;
  ResultCode failure;  // kOk unless status is kFailed
};

inline HeaderResult header_found() { return {HeaderStatus::kFound, kOk}; }
inline HeaderResult header_none() { return {HeaderStatus::kNone, kOk}; }
inline HeaderResult header_failed(ResultCode code) { return {HeaderStatus::kFailed, code}; }

// Little-endian reads from the archive stream. Each returns kOk, or
// kArchiveTruncated (already reported through arj_fail) when the archive ends.
ResultCode read_archive_u16(std::uint16_t *value);
ResultCode read_archive_u32(std::uint32_t *value);

// Reads up to `count` bytes and folds those read into the CRC register.
std::size_t read_basic_header(unsigned char *buffer, std::size_t count);

// Scans from the current position for the first header block whose size and
// CRC hold, below `scan_limit` bytes past the start and below length - 2.
// Found: the stream stands at the block and `*offset` is set. None: there is
// no such block (the caller reports kNoArchive). Failed: a candidate runs off
// the end (kArchiveTruncated).
HeaderResult locate_first_header(long long *offset, long scan_limit);

// Reads one header block into the engine state. Found: a header block; none:
// the end marker; failed: kNoArchive (the first header lacks its marker),
// kBadHeaderMarker, kHeaderCrcMismatch or kArchiveTruncated, already reported.
HeaderResult read_next_header(bool first_header);

// Copies the source up to its NUL, at most size - 1 characters, and ends the
// copy with a NUL. The source is read no further than `source_size` bytes.
void copy_bounded(char *destination, const char *source, std::size_t size, std::size_t source_size);
// Clears bit 7 of every character up to the NUL.
void fold_to_7bit(char *text);

}  // namespace arj

#endif  // ARJ_HEADER_READER_H
