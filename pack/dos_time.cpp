/*
 * Converts between time_t and the DOS date-time packing. The local and UTC conversions share one
 * field packer, which clamps years below 1980 and above 2107. The reverse unpacks the fields,
 * refuses any a calendar cannot have, and lets mktime resolve the local instant.
 */
#include "pack/dos_time.h"

namespace pack {
namespace {

constexpr std::uint32_t kEarliest = (1u << 21) | (1u << 16);  // 1980-01-01 00:00:00
// The largest time the fields can hold: year field 127, month 12, day 31, 23:59, and a seconds
// unit of 29, which reads back as 58 seconds.
constexpr std::uint32_t kLatest = (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;

// `fields` comes from the C runtime's conversions, which keep their result in
// one static buffer: it is read at once, and twpack converts on one thread.
std::uint32_t dos_time_from_fields(const std::tm *fields) {
  // localtime and gmtime return null when they cannot convert, and that becomes the earliest time.
  if (fields == nullptr) return kEarliest;
  const int year = fields->tm_year + 1900;
  if (year < 1980) return kEarliest;
  if (year > 2107) return kLatest;
  // Seconds are halved, dropping odd ones: 10:30:45 packs as (10 << 11) | (30 << 5) | 22 and reads
  // back as 10:30:44.
  return (static_cast<std::uint32_t>(year - 1980) << 25) | (static_cast<std::uint32_t>(fields->tm_mon + 1) << 21) |
         (static_cast<std::uint32_t>(fields->tm_mday) << 16) | (static_cast<std::uint32_t>(fields->tm_hour) << 11) |
         (static_cast<std::uint32_t>(fields->tm_min) << 5) | static_cast<std::uint32_t>(fields->tm_sec / 2);
}

// Under these rules 1900 and 2100 are not leap years, but 2000 is.
bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

bool local_time_from_dos(std::uint32_t dos_time, std::time_t &t) {
  const int year = 1980 + static_cast<int>(dos_time >> 25);
  const int month = static_cast<int>((dos_time >> 21) & 15u);
  const int day = static_cast<int>((dos_time >> 16) & 31u);
  const int hour = static_cast<int>((dos_time >> 11) & 31u);
  const int minute = static_cast<int>((dos_time >> 5) & 63u);
  // A seconds field of 30 or 31 gives 60 or 62, which the check below refuses.
  const int second = static_cast<int>(dos_time & 31u) * 2;
  static const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  if (day > kDaysInMonth[month - 1] + (month == 2 && is_leap(year) ? 1 : 0)) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = -1;  // whatever the zone's rules say for that day
  const std::time_t converted = std::mktime(&fields);
  // -1 from mktime means the instant cannot be represented as a time_t.
  if (converted == static_cast<std::time_t>(-1)) return false;
  t = converted;
  return true;
}

std::uint32_t dos_time_from_local(std::time_t t) { return dos_time_from_fields(std::localtime(&t)); }

std::uint32_t dos_time_from_utc(std::time_t t) { return dos_time_from_fields(std::gmtime(&t)); }

}  // namespace pack
