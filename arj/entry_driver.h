// The walk over an archive's header blocks and the extraction of one entry,
// shared by the two entry points and by walk_archive.
#ifndef ARJ_ENTRY_DRIVER_H
#define ARJ_ENTRY_DRIVER_H

#include "arj/engine_state.h"
#include "arj/header_reader.h"
#include "arj/result_code.h"

namespace arj {

// Copies the caller's archive path into `archive_path` (upper-cased with
// upper_case_ascii_path where file names ignore case). Returns false for a
// null path or one of 512 characters or more, which would otherwise be cut and
// name another file.
bool set_archive_path(const char *path);

// Upper-cases the letters a to z of a path made of ASCII characters only. A
// path with any other byte stays as it is: in a double-byte code page a trail
// byte may be a lower-case letter's code (0x93 0x63), and changing it would
// name another file.
void upper_case_ascii_path(char *path);

// The walks run inside an OperationScope, which closes the archive.

// Opens `archive_path`, scans from `start_offset` for the first header block
// and reads the main header. Returns kOk, or kCannotOpen, kNoArchive,
// kNoMainHeader or kArchiveTruncated.
ResultCode walk_begin(long long start_offset);
// walk_begin on the archive already open.
ResultCode read_main_header(long long start_offset);
// Reads the next header block: found for an entry header, none at the end
// marker, or failed with kBadHeaderMarker, kArchiveTruncated or
// kHeaderCrcMismatch.
HeaderResult walk_next_entry();
// Moves past the packed data of the entry header just read.
void skip_entry_data();

// Acceptance tests of the entry header just read: kOk, kVersionTooNew,
// kEnciphered, kUnsupportedMethod or kBadContentType.
ResultCode check_entry();

// Runs the acceptance tests, then unpacks the entry just read into `target`,
// or into a file opened at `open_path` when that is not null, and tests its
// CRC. Returns kOk or the entry's failure; the output file is closed on every
// return.
ResultCode extract_entry(OutputTarget target, const char *open_path);

// The name handed back for the entry just read: the stored name from
// name_offset on, cut to 255 characters; empty when name_offset lies past the
// name's end.
void make_extracted_name(char *out, int out_size);

}  // namespace arj

#endif  // ARJ_ENTRY_DRIVER_H
