/*
 * Holds the engine instance and the archive stream, which is read through ArchiveInput's own
 * buffer. archive_tell and archive_seek map file offsets onto positions in that buffer.
 * refill_buffer loads the next stretch, and the byte, bulk and buffered readers draw on it. A seek
 * inside the buffered stretch only moves pos; any other seek empties the buffer and makes the next
 * read short. open_archive must have succeeded before seeks and reads.
 */
#include "arj/engine_streams.h"

#include <cstdlib>
#include <cstring>

#include "arj/crc32.h"

namespace arj {

EngineState *g_engine = nullptr;

bool engine_start() {
  // calloc zeroes the state, so `allocate` starts null, meaning malloc.
  if (!g_engine) g_engine = static_cast<EngineState *>(std::calloc(1, sizeof(EngineState)));
  return g_engine != nullptr;
}

void *alloc_or_fail(std::size_t size) {
  void *block = engine().allocate ? engine().allocate(size) : std::malloc(size);
  if (!block) arj_fail(kOutOfMemory);
  return block;
}

ResultCode open_archive(const char *path) {
  ArchiveInput &in = engine().archive_file;
  std::FILE *file = std::fopen(path, "rb");
  if (!file) return arj_fail(kCannotOpen);
  // Every read goes through our own buffer: a second one inside the C stream
  // only doubles the reads after each seek.
  std::setvbuf(file, nullptr, _IONBF, 0);
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  // On a failed size query or seek back, the file is closed and `in.file` stays as it was.
  if (length < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    std::fclose(file);
    return arj_fail(kCannotOpen);
  }
  in.file = file;
  in.length = length;
  in.buffer_offset = 0;
  in.pos = 0;
  in.end = 0;
  in.after_seek = false;
  return kOk;
}

void close_archive() {
  ArchiveInput &in = engine().archive_file;
  if (!in.file) return;
  std::fclose(in.file);
  in.file = nullptr;
}

void crc_accumulate(const void *data, std::size_t length) {
  engine().running_crc = crc32_accumulate(engine().running_crc, data, length);
}

void reset_streams() {
  close_archive();
  engine().output_file.file = nullptr;
  engine().output_file.write = nullptr;
  engine().output_file.context = nullptr;
}

long long archive_tell() {
  const ArchiveInput &in = engine().archive_file;
  return in.buffer_offset + static_cast<long long>(in.pos);
}

void archive_seek(long long offset) {
  ArchiveInput &in = engine().archive_file;
  // Offsets are clamped to the file: with length 1000, a seek to 1500 lands at 1000.
  if (offset < 0) offset = 0;
  if (offset > in.length) offset = in.length;
  // A seek up to the end of the valid bytes stays in the buffer. With buffer_offset 4096 and end
  // 1024, a seek to 5120 sets pos 1024, and the next read refills from 5120.
  if (offset >= in.buffer_offset && offset <= in.buffer_offset + static_cast<long long>(in.end)) {
    in.pos = static_cast<std::size_t>(offset - in.buffer_offset);
    return;
  }
  // Offsets stay below the file length, which fitted a long when it was learned.
  std::fseek(in.file, static_cast<long>(offset), SEEK_SET);
  in.buffer_offset = offset;
  in.pos = 0;
  in.end = 0;
  in.after_seek = true;
}

static bool refill_buffer() {
  ArchiveInput &in = engine().archive_file;
  if (!archive_is_open()) return false;
  // The new stretch starts where the old one ended, at the stream's position, since an outside
  // seek sets end to 0.
  in.buffer_offset += static_cast<long long>(in.end);
  in.pos = 0;
  in.end = std::fread(in.buffer, 1, in.after_seek ? kInputReadAfterSeek : sizeof in.buffer, in.file);
  in.after_seek = false;
  return in.end > 0;
}

int archive_get_slow() {
  ArchiveInput &in = engine().archive_file;
  // -1 when no archive is open or the file has ended.
  if (!refill_buffer()) return -1;
  return in.buffer[in.pos++];
}

std::size_t archive_buffered() {
  ArchiveInput &in = engine().archive_file;
  // Refills only an empty buffer, so 0 means the file has ended.
  if (in.pos == in.end) refill_buffer();
  return in.end - in.pos;
}

std::size_t archive_read(void *destination, std::size_t count) {
  ArchiveInput &in = engine().archive_file;
  unsigned char *out = static_cast<unsigned char *>(destination);
  std::size_t done = 0;
  while (done < count) {
    // At end of file the count copied so far is returned, possibly short.
    if (in.pos == in.end && !refill_buffer()) break;
    std::size_t n = in.end - in.pos;
    if (n > count - done) n = count - done;
    std::memcpy(out + done, in.buffer + in.pos, n);
    in.pos += n;
    done += n;
  }
  return done;
}

}  // namespace arj
