#include "pack/dos_time.h"

namespace pack {
namespace {

constexpr std::uint32_t kEarliest = (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00
constexpr std::uint32_t kLatest = (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;

// `fields` comes from the C runtime's conversions, which keep their result in
// one static buffer: it is read at once, and twpack converts on one thread.
std::uint32_t dos_time_from_fields(const std::tm *fields) {
  if (fields == nullptr) return kEarliest;
  const int year = fields->tm_year + 1900;
  if (year < 1980) return kEarliest;
  if (year > 2107) return kLatest;
  return (static_cast<std::uint32_t>(year - 1980) << 25) | (static_cast<std::uint32_t>(fields->tm_mon + 1) << 21) |
         (static_cast<std::uint32_t>(fields->tm_mday) << 16) | (static_cast<std::uint32_t>(fields->tm_hour) << 11) |
         (static_cast<std::uint32_t>(fields->tm_min) << 5) | static_cast<std::uint32_t>(fields->tm_sec / 2);
}

}  // namespace

std::uint32_t dos_time_from_local(std::time_t t) { return dos_time_from_fields(std::localtime(&t)); }

std::uint32_t dos_time_from_utc(std::time_t t) { return dos_time_from_fields(std::gmtime(&t)); }

}  // namespace pack
