/*
 * Finds and parses header blocks of the archive stream into the engine state. read_basic_header
 * folds each block's body into running_crc, which locate_first_header and read_next_header reset
 * before the body and then compare, complemented, with the stored 32-bit CRC. locate_first_header
 * finds the first block by trial and leaves the stream at its marker, so read_next_header reads it
 * again from the start. read_next_header unpacks the fixed fields, the name and the comment, skips
 * extended headers and leaves the stream at the entry's packed data.
 */
#include "arj/header_reader.h"

#include <cstring>

#include "arj/crc32.h"
#include "arj/engine_state.h"
#include "arj/engine_streams.h"
#include "arj/format.h"

namespace arj {

ResultCode read_archive_u16(std::uint16_t *value) {
  const int lo = archive_get();
  const int hi = archive_get();
  // Both bytes are read before the test; -1 from either means end of file.
  if (lo < 0 || hi < 0) return arj_fail(kArchiveTruncated);
  *value = static_cast<std::uint16_t>(lo | (hi << 8));
  return kOk;
}

ResultCode read_archive_u32(std::uint32_t *value) {
  unsigned char bytes[4];
  if (archive_read(bytes, 4) != 4) return arj_fail(kArchiveTruncated);
  *value = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  return kOk;
}

std::size_t read_basic_header(unsigned char *buffer, std::size_t count) {
  const std::size_t got = archive_read(buffer, count);
  // Only the bytes actually read are folded in, so a short read never adds stale buffer bytes to
  // the CRC.
  crc_accumulate(buffer, got);
  return got;
}

HeaderResult locate_first_header(long long *offset, long scan_limit) {
  const long long start = archive_tell();
  // For a 100-byte file scanned from offset 0 with a 500000 limit, this gives min(98, 500000) =
  // 98.
  long long limit = engine().archive_file.length - 2;
  if (limit > start + scan_limit) limit = start + scan_limit;
  long long p = start;
  // current and next form a two-byte window: the bytes at p and p + 1.
  int current = archive_get();
  while (p < limit) {
    const int next = archive_get();
    if (current == kMarkerByte0 && next == kMarkerByte1) {
      std::uint16_t size = 0;
      ResultCode rc = read_archive_u16(&size);
      if (rc != kOk) return header_failed(rc);
      // A size above kMaxBasicSize cannot belong to a block, so no body is read and the scan moves
      // on.
      if (size <= kMaxBasicSize) {
        engine().running_crc = kCrcStart;
        read_basic_header(engine().header_buffer, size);
        std::uint32_t stored = 0;
        rc = read_archive_u32(&stored);
        if (rc != kOk) return header_failed(rc);
        if (stored == ~engine().running_crc) {
          // Back to the marker, so the caller's read_next_header sees the marker and size again.
          archive_seek(p);
          *offset = p;
          return header_found();
        }
      }
      // Not a header block: go on from the byte after its first marker byte.
      archive_seek(p + 2);
    }
    // After a failed candidate the stream stands at p + 2, so the window still slides one byte:
    // bytes p + 1 and p + 2 come next.
    current = next;
    ++p;
  }
  return header_none();
}

void copy_bounded(char *destination, const char *source, std::size_t size, std::size_t source_size) {
  // With no room at all, not even the NUL is written.
  if (size == 0) return;
  std::size_t n = 0;
  // With size 4 and source "ABCDE", "ABC" is copied and then ended with a NUL.
  while (n + 1 < size && n < source_size && source[n] != '\0') {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = '\0';
}

void fold_to_7bit(char *text) {
  for (; *text; ++text) *text = static_cast<char>(*text & 0x7F);
}

static std::uint16_t field_u16(const unsigned char *p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

static std::uint32_t field_u32(const unsigned char *p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Length of the NUL-terminated string at `text`, looking at `available` bytes at most.
static std::size_t bounded_length(const unsigned char *text, std::size_t available) {
  // memchr looks at `available` bytes at most, so a name without its NUL never reads past the
  // header.
  const void *nul = std::memchr(text, 0, available);
  return nul ? static_cast<std::size_t>(static_cast<const unsigned char *>(nul) - text) : available;
}

HeaderResult read_next_header(bool first_header) {
  EngineState &g = engine();
  std::uint16_t marker = 0;
  ResultCode rc = read_archive_u16(&marker);
  if (rc != kOk) return header_failed(rc);
  // On the first header a missing marker means the file is not an archive at all, hence
  // kNoArchive.
  if (marker != kHeaderMarker) return header_failed(arj_fail(first_header ? kNoArchive : kBadHeaderMarker));
  std::uint16_t size = 0;
  rc = read_archive_u16(&size);
  if (rc != kOk) return header_failed(rc);
  // A size of 0 is the end marker, and no CRC follows it.
  if (size == 0) return header_none();
  if (size > kMaxBasicSize) return header_failed(arj_fail(kBadHeaderMarker));

  g.running_crc = kCrcStart;
  const std::size_t got = read_basic_header(g.header_buffer, size);
  std::uint32_t stored = 0;
  rc = read_archive_u32(&stored);
  if (rc != kOk) return header_failed(rc);
  if (stored != ~g.running_crc) return header_failed(arj_fail(kHeaderCrcMismatch));
  // A header shorter than its fixed fields reads zeros for the missing ones,
  // never the bytes of an earlier header.
  std::memset(g.header_buffer + got, 0, sizeof g.header_buffer - got);

  const unsigned char *h = g.header_buffer;
  EntryHeader &e = g.header;
  e.basic_size = size;
  e.first_size = h[kOffFirstSize];
  e.archiver_version = h[kOffArchiverVersion];
  e.min_version = h[kOffMinVersion];
  e.origin_os = h[kOffOriginOs];
  e.header_flags = h[kOffHeaderFlags];
  e.pack_method = h[kOffPackMethod];
  e.content_type = h[kOffContentType];
  e.modified_time = field_u32(h + kOffModifiedTime);
  e.packed_size = field_u32(h + kOffPackedSize);
  e.original_size = field_u32(h + kOffOriginalSize);
  e.data_crc = field_u32(h + kOffDataCrc);
  e.name_offset = field_u16(h + kOffNameOffset);
  e.access_mode = field_u16(h + kOffAccessMode);
  e.origin_data = field_u16(h + kOffOriginData);
  g.packed_remaining = static_cast<std::int32_t>(e.packed_size);

  // The name and the comment are read from the header's own bytes only: a
  // string without its NUL ends at the header's end, and a name that starts
  // past the end is empty.
  const std::size_t name_start = e.first_size < size ? e.first_size : size;
  const std::size_t name_length = bounded_length(h + name_start, size - name_start);
  copy_bounded(g.entry_name, reinterpret_cast<const char *>(h + name_start), sizeof g.entry_name,
               name_length);
  // The comment begins after the name's NUL: with size 40, first_size 30 and name "A.TXT",
  // name_length is 5 and comment_start 36, leaving 4 bytes for the comment.
  std::size_t comment_start = name_start + name_length + 1;
  if (comment_start > size) comment_start = size;
  copy_bounded(g.entry_comment, reinterpret_cast<const char *>(h + comment_start), sizeof g.entry_comment,
               size - comment_start);
  // Names and comments from a Unix origin keep their high bits; all others are folded to 7 bits.
  if (e.origin_os != kOsUnix) {
    fold_to_7bit(g.entry_name);
    fold_to_7bit(g.entry_comment);
  }

  std::uint16_t ext_size = 0;
  rc = read_archive_u16(&ext_size);
  if (rc != kOk) return header_failed(rc);
  // Each extended header is ext_size bytes plus a 4-byte CRC, skipped unread; a size of 0 ends the
  // chain and leaves the stream at the packed data.
  while (ext_size != 0) {
    archive_seek(archive_tell() + ext_size + 4);
    rc = read_archive_u16(&ext_size);
    if (rc != kOk) return header_failed(rc);
  }
  return header_found();
}

}  // namespace arj
