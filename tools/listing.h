// The forms twpack list writes: a table for people, tab-separated values and
// JSON for programs. Each hears the archive, every entry with its result,
// and the end of the walk.
#ifndef TOOLS_LISTING_H
#define TOOLS_LISTING_H

#include <cstdint>
#include <memory>
#include <string>

#include "arj/archive_reader.h"
#include "tools/archive_input.h"
#include "tools/command_line.h"

namespace twpack {

struct ListedResult {
  enum class Kind { kNotChecked, kOk, kFailed };
  Kind kind = Kind::kNotChecked;
  int code = 0;         // the engine's result code of a failed entry, 0 when the tool refused it
  std::string problem;  // why it failed
};

struct ListingTotals {
  int entries = 0;
  int failures = 0;
  bool checked = true;  // false: headers only
  std::uint64_t original = 0;
  std::uint64_t packed = 0;
};

class Listing {
 public:
  virtual ~Listing() = default;
  virtual void begin(const ArchiveInput &input) = 0;
  virtual void entry(const arj::EntryInfo &info, const ListedResult &result) = 0;
  // `walk_error` is "" when the walk reached the end marker.
  virtual void end(const ListingTotals &totals, const std::string &walk_error) = 0;
};

// "table" (with `verbosity`), "tsv" or "json"; null for any other name.
std::unique_ptr<Listing> make_listing(const std::string &format, Verbosity verbosity);

}  // namespace twpack

#endif  // TOOLS_LISTING_H
