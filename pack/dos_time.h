// DOS date and time, as entry headers carry them: the year from 1980 in bits
// 25 to 31, month, day, hour, minute and seconds / 2 below it.
#ifndef PACK_DOS_TIME_H
#define PACK_DOS_TIME_H

#include <cstdint>
#include <ctime>

namespace pack {

// The instant in the machine's local time, as readers of the format expect.
// Times before 1980 become 1 January 1980; after 2107, the end of 2107.
std::uint32_t dos_time_from_local(std::time_t t);

// The instant's calendar fields in UTC, the same on every machine.
std::uint32_t dos_time_from_utc(std::time_t t);

// The instant a DOS time names when read as the machine's local time, as
// extraction gives it back to a file. False for fields no calendar has
// (month 0, day 31 of April, hour 24 ...): a damaged or foreign time.
bool local_time_from_dos(std::uint32_t dos_time, std::time_t &t);

}  // namespace pack

#endif  // PACK_DOS_TIME_H
