/*
 * Picks the reference time for packing. --mtime wins over a non-empty SOURCE_DATE_EPOCH, and with
 * neither, default TimeStamps are returned.
 */
#include "tools/time_option.h"

#include <cstdlib>

namespace twpack {

bool time_stamps_from(const ParsedArgs &args, pack::TimeStamps &times, std::string &error) {
  std::string source;
  std::string text;
  if (args.has("mtime")) {
    source = "--mtime";
    text = args.options.at("mtime");
  } else if (const char *epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    source = "SOURCE_DATE_EPOCH";
    text = epoch;
  } else {
    times = pack::TimeStamps();
    return true;
  }
  std::time_t reference = 0;
  std::string problem;
  if (!pack::parse_reference_time(text, reference, problem)) {
    // The message names its source, for example "--mtime: " followed by the parser's problem.
    error = source + ": " + problem;
    return false;
  }
  times = pack::TimeStamps::clamped_to(reference);
  return true;
}

}  // namespace twpack
