// The entry points' walk, resumed between calls. The installer asks for
// entries 1, 2, ..., N one call at a time; walking from the start each time
// would read N(N+1)/2 headers. Each call remembers the last entry header it
// read, and the next call on the same unchanged archive goes on from there
// when the entry it wants is not before it. Every doubt (another path, another
// length, a header that no longer matches, an earlier entry) walks from the
// start, so the results are those of a walk from the start.
#ifndef ARJ_WALK_RESUME_H
#define ARJ_WALK_RESUME_H

#include <cstdint>

#include "arj/result_code.h"

namespace arj {

// Opens `archive_path` and stands the walk after the main header
// (`entries_seen` 0), or right after the remembered entry header when the walk
// may resume there for `entry_wanted` (`entries_seen` its number). Returns kOk
// or the walk's failure before the first entry header.
ResultCode walk_start(std::int32_t entry_wanted);

// Moves past the data of the entry the walk stands at, if any, and reads the
// next entry header. True when there is one: it is counted in `entries_seen`
// and remembered. False at the end marker or a header that cannot be read.
bool walk_to_next_entry();

}  // namespace arj

#endif  // ARJ_WALK_RESUME_H
