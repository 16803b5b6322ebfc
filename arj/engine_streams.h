// The engine's common base: the archive stream and its buffered reads, the
// failure routine, the operation's scope, allocation, and the CRC register.
#ifndef ARJ_ENGINE_STREAMS_H
#define ARJ_ENGINE_STREAMS_H

#include <cstddef>
#include <cstdint>

#include "arj/engine_state.h"
#include "arj/result_code.h"

namespace arj {

// The one way a failure is reported: it yields the code, and its caller stops
// and passes the code up. Closing the archive is not its business; that
// happens once, where the operation ends (OperationScope).
inline ResultCode arj_fail(ResultCode code) { return code; }

// malloc through the engine's allocator; on failure reports kOutOfMemory and
// returns null.
void *alloc_or_fail(std::size_t size);

// Opens `path` for reading as the archive stream; reports kCannotOpen when it
// cannot.
ResultCode open_archive(const char *path);
// Closes the archive if it is open.
void close_archive();

void crc_accumulate(const void *data, std::size_t length);

// Resets both streams to none, as every operation does at its start.
void reset_streams();

// One operation of the engine, from its entry point to its return: the
// streams are none when it starts, and the archive is closed when it ends,
// whichever way it ends, exactly once.
class OperationScope {
 public:
  OperationScope() { reset_streams(); }
  ~OperationScope() { close_archive(); }
  OperationScope(const OperationScope &) = delete;
  OperationScope &operator=(const OperationScope &) = delete;
};

// Buffered reads of the archive stream.
long long archive_tell();
// Moves to an absolute offset; offsets past the end read as end of file.
void archive_seek(long long offset);
int archive_get_slow();
// The next byte, or -1 at end of file.
inline int archive_get() {
  ArchiveInput &in = engine().archive_file;
  if (in.pos < in.end) return in.buffer[in.pos++];
  return archive_get_slow();
}
// Reads up to `count` bytes; fewer only at end of file.
std::size_t archive_read(void *destination, std::size_t count);
// Makes at least one byte available when the file has any left; returns the
// bytes now buffered from the current position.
std::size_t archive_buffered();

}  // namespace arj

#endif  // ARJ_ENGINE_STREAMS_H
