// The time stamps an archive is given. Normally entries carry their files'
// times and the main header the time of packing, in local time, as readers
// of the format expect. A reference time (SOURCE_DATE_EPOCH, or twpack's
// --mtime) makes the output reproducible: no entry is later than it, the main
// header carries it, and every time is converted in UTC, so the same files
// give the same bytes at any hour and in any time zone.
#ifndef PACK_TIME_STAMPS_H
#define PACK_TIME_STAMPS_H

#include <cstdint>
#include <ctime>
#include <string>

namespace pack {

class TimeStamps {
 public:
  // Times as they are: files' own, the main header's from the clock.
  TimeStamps() = default;
  // Reproducible times with `reference` as the latest.
  static TimeStamps clamped_to(std::time_t reference);

  bool reproducible() const { return reproducible_; }
  std::time_t reference() const { return reference_; }

  // The DOS time of an entry whose file was last changed at `modified`.
  std::uint32_t for_entry(std::time_t modified) const;
  // The DOS time of the main header.
  std::uint32_t for_archive() const;

 private:
  bool reproducible_ = false;
  std::time_t reference_ = 0;
};

// Reads a time given as whole seconds since 1970-01-01 00:00:00 UTC, the form
// of SOURCE_DATE_EPOCH, optionally after an '@'; or as a UTC date
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "YYYY-MM-DDTHH:MM:SS", with an
// optional "Z". On failure returns false and says why in `error`.
bool parse_reference_time(const std::string &text, std::time_t &when, std::string &error);

}  // namespace pack

#endif  // PACK_TIME_STAMPS_H
