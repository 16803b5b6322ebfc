// Time stamps of reproducible archives: the reference time read from its
// accepted forms, entries clamped to it, every field in UTC.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "pack/dos_time.h"
#include "pack/time_stamps.h"

namespace {

// Packs a calendar time the way DOS time does. Odd seconds round down, so 20 s and 21 s both give
// 10.
constexpr std::uint32_t dos(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                            unsigned second) {
  return ((year - 1980) << 25) | (month << 21) | (day << 16) | (hour << 11) | (minute << 5) | (second / 2);
}

// Each text must parse to the given seconds since 1970 in UTC. Accepted forms are plain digits,
// digits after @, a date alone at midnight, and a date and time joined by T or a space, with Z
// optional. 2023-11-14 gives 1699920000, which is 80000 s (22:13:20) before 1700000000.
TEST(ReferenceTimeTest, AcceptedForms) {
  const struct {
    const char *text;
    long long seconds;
  } cases[] = {
      {"0", 0},
      {"1700000000", 1700000000},
      {"@1700000000", 1700000000},
      {"2023-11-14", 1699920000},
      {"2023-11-14T22:13:20", 1700000000},
      {"2023-11-14 22:13:20Z", 1700000000},
      {"2024-02-29T00:00:00Z", 1709164800},  // a leap day
      {"2000-02-29", 951782400},             // a leap century
      {"1970-01-01T00:00:00Z", 0},
  };
  for (const auto &c : cases) {
    std::time_t when = -1;
    std::string error;
    EXPECT_TRUE(pack::parse_reference_time(c.text, when, error)) << c.text << ": " << error;
    EXPECT_EQ(static_cast<long long>(when), c.seconds) << c.text;
  }
}

// Refused forms include signs, fractions, trailing spaces, partial dates or times, out-of-range
// fields, 29 February outside leap years (1900 is a century but not a leap year), time-zone
// offsets, dates before 1970 and numbers too large. Each error message must quote the text inside
// single quotes.
TEST(ReferenceTimeTest, RefusedForms) {
  for (const char *text : {"", "-1", "+5", "1.5", "12 ", "@", "@-3", "yesterday", "2023-11-14T", "2023-11-1",
                           "2023-00-10", "2023-13-10", "2023-02-29", "1900-02-29", "2023-04-31", "2023-11-14T24:00:00",
                           "2023-11-14T12:60:00", "2023-11-14T12:00", "2023-11-14T12:00:00+01:00", "1969-12-31",
                           "999999999999"}) {
    std::time_t when = 0;
    std::string error;
    EXPECT_FALSE(pack::parse_reference_time(text, when, error)) << text;
    EXPECT_NE(error.find(std::string("'") + text + "'"), std::string::npos) << error;
  }
}

// With a reference time, the archive gets the reference. Later entries are cut down to it, and
// earlier ones keep their own time. All of them are taken in UTC, so the results do not depend on
// the machine's zone.
TEST(TimeStampsTest, ReproducibleTimesAreClampedAndInUtc) {
  const pack::TimeStamps stamps = pack::TimeStamps::clamped_to(1700000000);  // 2023-11-14 22:13:20 UTC
  EXPECT_TRUE(stamps.reproducible());
  EXPECT_EQ(stamps.for_archive(), dos(2023, 11, 14, 22, 13, 20));
  EXPECT_EQ(stamps.for_entry(1700000000 + 3600), dos(2023, 11, 14, 22, 13, 20));
  EXPECT_EQ(stamps.for_entry(1700000000 - 86400), dos(2023, 11, 13, 22, 13, 20));
  // One second earlier is 22:13:19, and the halving turns it into 18.
  EXPECT_EQ(stamps.for_entry(1700000000 - 1), dos(2023, 11, 14, 22, 13, 18));
  // Outside the DOS range: the nearest time it has.
  EXPECT_EQ(stamps.for_entry(0), dos(1980, 1, 1, 0, 0, 0));
  // 4354819200 s is 2108-01-01, past the last DOS year 2107 (127 + 1980). It takes the last
  // representable time, 23:59:58.
  EXPECT_EQ(pack::TimeStamps::clamped_to(4354819200).for_archive(), dos(2107, 12, 31, 23, 59, 58));  // 2108-01-01
}

// Without a reference, entries keep their own local time and the archive is stamped from the clock
// when for_archive runs. The fields are packed with the most significant first, so plain integer
// comparison orders DOS times.
TEST(TimeStampsTest, UsualTimesAreTheFilesOwnInLocalTime) {
  const pack::TimeStamps stamps;
  EXPECT_FALSE(stamps.reproducible());
  EXPECT_EQ(stamps.for_entry(1700000000), pack::dos_time_from_local(1700000000));
  // The main header gets the clock's time: between two readings of it.
  const std::uint32_t before = pack::dos_time_from_local(std::time(nullptr));
  const std::uint32_t archive = stamps.for_archive();
  const std::uint32_t after = pack::dos_time_from_local(std::time(nullptr));
  EXPECT_LE(before, archive);
  EXPECT_LE(archive, after);
}

}  // namespace
