// The reference time of the packing commands: --mtime, else the environment's
// SOURCE_DATE_EPOCH, else none (time stamps as they are).
#ifndef TOOLS_TIME_OPTION_H
#define TOOLS_TIME_OPTION_H

#include <string>

#include "pack/time_stamps.h"
#include "tools/command_line.h"

namespace twpack {

// The option row the packing commands add to their rules.
constexpr OptionRule kMtimeRule = {0, "mtime", true};

// On a malformed time returns false with `error` naming where it came from.
bool time_stamps_from(const ParsedArgs &args, pack::TimeStamps &times, std::string &error);

}  // namespace twpack

#endif  // TOOLS_TIME_OPTION_H
