/*
 * Writes the list command's output in one of three forms chosen by make_listing. A call to begin,
 * one call to entry per entry and then end together make one complete output. TableListing keeps
 * only its verbosity and TsvListing keeps nothing. JsonListing's first_ decides where the commas
 * and the closing bracket go, so its calls must come in that order. Shared helpers render the CRC,
 * the UTC time and the result word the same way for the TSV and JSON forms.
 */
#include "tools/listing.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "pack/dos_time.h"
#include "tools/entry_format.h"

namespace twpack {
namespace {

std::string crc_text(std::uint32_t crc) {
  char text[12];
  // Always 8 lowercase hex digits, zero-padded: 0x1F gives 0000001f.
  std::snprintf(text, sizeof text, "%08" PRIx32, crc);
  return text;
}

// The entry's time as extraction gives it to the file, in UTC; "" when the
// stored fields are no calendar time.
std::string entry_utc_time(const arj::EntryInfo &info) {
  std::time_t t = 0;
  // When the conversion fails the result is "", which the JSON form writes as null.
  return pack::local_time_from_dos(info.modified_time, t) ? utc_time_text(t) : "";
}

const char *result_word(ListedResult::Kind kind) {
  switch (kind) {
    case ListedResult::Kind::kOk: return "ok";
    case ListedResult::Kind::kFailed: return "failed";
    case ListedResult::Kind::kNotChecked: break;
  }
  // kNotChecked and any value outside the enum both end here.
  return "not checked";
}

class TableListing : public Listing {
 public:
  explicit TableListing(Verbosity verbosity) : verbosity_(verbosity) {}

  void begin(const ArchiveInput &input) override {
    // Under -q only the entry rows are printed; the header and totals are skipped, here and in
    // end.
    if (verbosity_ == Verbosity::kQuiet) return;
    std::printf("Archive: %s\n", input.path.c_str());
    if (input.installer) {
      std::printf("Installer: archive at offset %" PRIu32 ", %" PRIu32 " bytes, run mode %s\n",
                  input.descriptor.archive_offset, input.descriptor.archive_size,
                  run_mode_text(input.descriptor.run_mode).c_str());
    }
    // The widths must match the row format in entry. Modified is 19 wide because dos_time_text
    // yields "YYYY-MM-DD HH:MM:SS".
    std::printf("%12s %12s %6s  %-6s  %-19s  %-8s  ", "Original", "Packed", "Ratio", "Method", "Modified", "CRC-32");
    // The verbose columns sit between CRC-32 and Result in both the header and the rows.
    if (verbosity_ == Verbosity::kVerbose) std::printf("%-6s  %-7s  %-6s  ", "Host", "Version", "Type");
    std::printf("%-6s  %s\n", "Result", "Name");
  }

  void entry(const arj::EntryInfo &info, const ListedResult &result) override {
    const char *word = result.kind == ListedResult::Kind::kOk       ? "OK"
                       : result.kind == ListedResult::Kind::kFailed ? "FAILED"
                                                                    : "-";
    // Method here is method_text's word; the TSV and JSON forms print the raw number.
    std::printf("%12" PRIu32 " %12" PRIu32 " %6s  %-6s  %s  %s  ", info.original_size, info.packed_size,
                ratio_text(info.packed_size, info.original_size).c_str(), method_text(info.pack_method).c_str(),
                dos_time_text(info.modified_time).c_str(), crc_text(info.data_crc).c_str());
    if (verbosity_ == Verbosity::kVerbose) {
      const std::string version = std::to_string(info.archiver_version) + "/" + std::to_string(info.min_version);
      std::printf("%-6s  %-7s  %-6s  ", host_os_text(info.origin_os).c_str(), version.c_str(),
                  content_type_text(info.content_type).c_str());
    }
    // The temporary ": ..." string lives until printf returns, so its c_str stays valid.
    std::printf("%-6s  %s%s\n", word, printable_name(info.name).c_str(),
                result.problem.empty() ? "" : (": " + printable_name(result.problem)).c_str());
  }

  void end(const ListingTotals &totals, const std::string &) override {
    if (verbosity_ == Verbosity::kQuiet) return;
    // Totals fill the Original, Packed and Ratio columns and then give the count, as in "3
    // entries, 1 failed".
    std::printf("%12" PRIu64 " %12" PRIu64 " %6s  %d %s", totals.original, totals.packed,
                ratio_text(totals.packed, totals.original).c_str(), totals.entries,
                totals.entries == 1 ? "entry" : "entries");
    // When entries were not unpacked, "not checked" replaces the failure count.
    if (totals.checked) {
      std::printf(", %d failed\n", totals.failures);
    } else {
      std::printf(", not checked\n");
    }
  }

 private:
  Verbosity verbosity_;
};

// One line of names, then one line per entry; the walk's own failure is said
// on stderr only.
class TsvListing : public Listing {
 public:
  void begin(const ArchiveInput &) override {
    // Fourteen names, in the same order as the fields that entry prints; change both together.
    std::printf("number\tname\toriginal_size\tpacked_size\tmethod\tmodified\tcrc32\thost\tversion\tmin_version\t"
                "type\tresult\tcode\tproblem\n");
  }

  void entry(const arj::EntryInfo &info, const ListedResult &result) override {
    // Modified is the UTC time or an empty field. Code is printed on every row as result.code
    // holds it, 0 unless it was set.
    std::printf("%d\t%s\t%" PRIu32 "\t%" PRIu32 "\t%d\t%s\t%s\t%s\t%u\t%u\t%s\t%s\t%d\t%s\n", info.number,
                tsv_field(info.name).c_str(), info.original_size, info.packed_size, info.pack_method,
                entry_utc_time(info).c_str(), crc_text(info.data_crc).c_str(), host_os_text(info.origin_os).c_str(),
                static_cast<unsigned>(info.archiver_version), static_cast<unsigned>(info.min_version),
                content_type_text(info.content_type).c_str(), result_word(result.kind), result.code,
                tsv_field(result.problem).c_str());
  }

  void end(const ListingTotals &, const std::string &) override {}
};

// One JSON object, written as the walk goes: the archive, the entries, the
// totals and the walk's own failure (null when it reached the end).
class JsonListing : public Listing {
 public:
  void begin(const ArchiveInput &input) override {
    // begin leaves the entries array open; entry and end complete it.
    std::printf("{\n  \"archive\": %s,\n  \"installer\": ", json_string(input.path).c_str());
    if (input.installer) {
      // Run mode is the raw number here, where the table prints run_mode_text.
      std::printf("{\"archive_offset\": %" PRIu32 ", \"archive_size\": %" PRIu32 ", \"run_mode\": %d},\n",
                  input.descriptor.archive_offset, input.descriptor.archive_size, input.descriptor.run_mode);
    } else {
      std::printf("null,\n");
    }
    std::printf("  \"entries\": [");
  }

  void entry(const arj::EntryInfo &info, const ListedResult &result) override {
    const std::string modified = entry_utc_time(info);
    // first_ puts a comma before every object but the first, and each object goes on its own line.
    std::printf("%s\n    {\"number\": %d, \"name\": %s, \"original_size\": %" PRIu32 ", \"packed_size\": %" PRIu32
                ", \"method\": %d, \"modified\": %s, \"crc32\": \"%s\", \"host\": %s, \"version\": %u, "
                "\"min_version\": %u, \"type\": %s, \"result\": \"%s\"",
                first_ ? "" : ",", info.number, json_string(info.name).c_str(), info.original_size, info.packed_size,
                info.pack_method, modified.empty() ? "null" : json_string(modified).c_str(),
                crc_text(info.data_crc).c_str(), json_string(host_os_text(info.origin_os)).c_str(),
                static_cast<unsigned>(info.archiver_version), static_cast<unsigned>(info.min_version),
                json_string(content_type_text(info.content_type)).c_str(), result_word(result.kind));
    // Code and problem appear only on failed entries; ok and not-checked entries omit them.
    if (result.kind == ListedResult::Kind::kFailed) {
      std::printf(", \"code\": %d, \"problem\": %s", result.code, json_string(result.problem).c_str());
    }
    std::printf("}");
    first_ = false;
  }

  void end(const ListingTotals &totals, const std::string &walk_error) override {
    // With no entries first_ is still true and the array closes as "[]"; otherwise "]" goes on its
    // own line under "entries".
    std::printf("%s],\n  \"totals\": {\"entries\": %d, \"original_size\": %" PRIu64 ", \"packed_size\": %" PRIu64
                ", \"failed\": %d, \"checked\": %s},\n  \"error\": %s\n}\n",
                first_ ? "" : "\n  ", totals.entries, totals.original, totals.packed, totals.failures,
                totals.checked ? "true" : "false", walk_error.empty() ? "null" : json_string(walk_error).c_str());
  }

 private:
  bool first_ = true;
};

}  // namespace

std::unique_ptr<Listing> make_listing(const std::string &format, Verbosity verbosity) {
  if (format == "table") return std::make_unique<TableListing>(verbosity);
  if (format == "tsv") return std::make_unique<TsvListing>();
  if (format == "json") return std::make_unique<JsonListing>();
  // Any other name, even "JSON" in capitals, gives null; only the table uses verbosity.
  return nullptr;
}

}  // namespace twpack
