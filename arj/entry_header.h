// The fixed fields of a basic header block, as read. The engine keeps those of
// the header read last; the tools' walk hands them on with each entry.
#ifndef ARJ_ENTRY_HEADER_H
#define ARJ_ENTRY_HEADER_H

#include <cstdint>

namespace arj {

struct EntryHeader {
  std::uint16_t basic_size = 0;
  std::uint8_t first_size = 0;
  std::uint8_t archiver_version = 0;
  std::uint8_t min_version = 0;
  std::uint8_t origin_os = 0;
  std::uint8_t header_flags = 0;
  std::int16_t pack_method = 0;    // one byte, widened
  std::int32_t content_type = 0;   // one byte, widened
  std::uint32_t modified_time = 0; // DOS date and time
  std::uint32_t packed_size = 0;
  std::uint32_t original_size = 0;
  std::uint32_t data_crc = 0;
  std::uint16_t name_offset = 0;
  std::uint16_t access_mode = 0;
  std::uint16_t origin_data = 0;
};

}  // namespace arj

#endif  // ARJ_ENTRY_HEADER_H
