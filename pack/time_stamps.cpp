/*
 * Converts file times into the DOS times an archive stores and reads the reference time that makes
 * those times reproducible. A TimeStamps made by clamped_to sends every conversion through UTC and
 * caps it at the reference. A default one converts in local time and reads the clock for the main
 * header. parse_reference_time accepts plain seconds, which it reads directly, or a UTC date,
 * which parse_utc_date checks field by field and turns into seconds through days_from_civil.
 */
#include "pack/time_stamps.h"

#include <algorithm>
#include <cstdio>

#include "pack/dos_time.h"

namespace pack {
namespace {

// Later than any DOS time can say (the format ends with 2107); keeps the
// arithmetic below far from overflow.
constexpr long long kLatestSeconds = 253402300799LL;  // 9999-12-31 23:59:59 UTC

// Reads exactly `count` decimal digits starting at `from`. It fails on any non-digit or when the
// text is too short; a count of zero succeeds with value 0.
bool parse_digits(const std::string &text, std::size_t from, std::size_t count, long long &value) {
  if (from + count > text.size()) return false;
  value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// Days from 1970-01-01 to the given proleptic Gregorian date; the C runtime
// has no portable inverse of gmtime.
long long days_from_civil(long long year, long long month, long long day) {
  // Years are counted from March so that the leap day falls last; 146097 is the number of days in
  // 400 Gregorian years. Traced for the epoch: year 1969, era 4, year_of_era 369, day_of_year 306,
  // day_of_era 135080, and 4 * 146097 + 135080 - 719468 gives 0.
  year -= month <= 2 ? 1 : 0;
  const long long era = (year >= 0 ? year : year - 399) / 400;
  const long long year_of_era = year - era * 400;
  const long long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

bool is_leap(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool parse_utc_date(const std::string &text, long long &seconds) {
  long long year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The year is always four digits, so it is never negative. Dates before 1970 still parse here
  // and are refused by the final check on negative seconds.
  if (!parse_digits(text, 0, 4, year) || text.size() < 10 || text[4] != '-' || !parse_digits(text, 5, 2, month) ||
      text[7] != '-' || !parse_digits(text, 8, 2, day)) {
    return false;
  }
  std::size_t end = 10;
  if (text.size() > 10) {
    if ((text[10] != 'T' && text[10] != ' ') || text.size() < 19 || !parse_digits(text, 11, 2, hour) ||
        text[13] != ':' || !parse_digits(text, 14, 2, minute) || text[16] != ':' ||
        !parse_digits(text, 17, 2, second)) {
      return false;
    }
    end = 19;
  }
  // One trailing 'Z' may follow either form; anything else left over fails.
  if (end < text.size() && text[end] == 'Z') ++end;
  if (end != text.size()) return false;
  static const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  // The 29th of February passes only in a leap year.
  if (day > kDaysInMonth[month - 1] + (month == 2 && is_leap(year) ? 1 : 0)) return false;
  if (hour > 23 || minute > 59 || second > 59) return false;
  seconds = days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  return seconds >= 0;
}

}  // namespace

TimeStamps TimeStamps::clamped_to(std::time_t reference) {
  TimeStamps stamps;
  stamps.reproducible_ = true;
  stamps.reference_ = reference;
  return stamps;
}

std::uint32_t TimeStamps::for_entry(std::time_t modified) const {
  if (!reproducible_) return dos_time_from_local(modified);
  // A file changed after the reference gets the reference time, so a later touch leaves the
  // archive's bytes unchanged.
  return dos_time_from_utc(std::min(modified, reference_));
}

std::uint32_t TimeStamps::for_archive() const {
  return reproducible_ ? dos_time_from_utc(reference_) : dos_time_from_local(std::time(nullptr));
}

bool parse_reference_time(const std::string &text, std::time_t &when, std::string &error) {
  long long seconds = 0;
  // At most 12 digits (13 with the '@') keeps parse_digits within long long. A 12-digit value can
  // still exceed kLatestSeconds and is refused below. A bare number is always taken as seconds,
  // even when it has four digits.
  const bool all_digits = !text.empty() && text.size() <= 12 &&
                          std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const bool at_seconds = text.size() > 1 && text[0] == '@' && text.size() <= 13 &&
                          std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (all_digits || at_seconds) {
    // The result is not checked because every character was already shown to be a digit.
    parse_digits(text, at_seconds ? 1 : 0, text.size() - (at_seconds ? 1 : 0), seconds);
  } else if (!parse_utc_date(text, seconds)) {
    error = "'" + text + "' is not a time: give seconds since 1970-01-01 UTC, or a UTC date as YYYY-MM-DD or " +
            "YYYY-MM-DDTHH:MM:SS";
    return false;
  }
  if (seconds > kLatestSeconds) {
    error = "'" + text + "' lies after the year 9999";
    return false;
  }
  when = static_cast<std::time_t>(seconds);
  return true;
}

}  // namespace pack
