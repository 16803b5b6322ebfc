// The extraction engine's two entry points.
//
// Each call is a whole operation: it opens the archive, walks the header blocks
// and closes every stream before it returns. A call on the archive the last
// call walked, unchanged, goes on from the last entry header that call read
// when the entry it wants is not before it, so that entries 1 to N asked for
// in order cost N header reads in all; the results are those of a walk from
// the start. The engine keeps its state process-wide and is not re-entrant:
// one call at a time.
#ifndef ARJ_ARJ_ENGINE_H
#define ARJ_ARJ_ENGINE_H

#ifdef __cplusplus
extern "C" {
#endif

// The longest paths the two calls take, in characters without the NUL; a
// longer one fails with 103, as a file that cannot be opened.
enum { kArjMaxArchivePath = 511, kArjMaxOutputPath = 255 };

// Number of entries in the archive (a 16-bit signed value widened to int), or
// a result code 100 to 114 when the walk failed before the first entry header.
// An archive of more than 32767 entries counts as -1: a count that cannot be
// held is never handed back as a smaller number.
int arj_count_entries(const char *archive_path);

// Extracts entry `entry_number` (counted from 1) into the file `output_path`
// (its own name in the current folder when the path is empty) and copies the
// entry's name into `name_out`, a buffer of at least 256 bytes. Returns 0 on
// success, 1 when the archive holds no entry of that number, otherwise a
// result code (see result_code.h).
int arj_extract_entry(const char *archive_path, int entry_number, const char *output_path, char *name_out);

#ifdef __cplusplus
}
#endif

#endif  // ARJ_ARJ_ENGINE_H
