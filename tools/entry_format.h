// How the tool shows an entry's fields and results.
#ifndef TOOLS_ENTRY_FORMAT_H
#define TOOLS_ENTRY_FORMAT_H

#include <cstdint>
#include <ctime>
#include <string>

#include "arj/archive_reader.h"

namespace twpack {

// "stored", "1" ... "4", or "?N" for a method the engine does not know.
std::string method_text(int pack_method);

// A DOS date and time as "YYYY-MM-DD HH:MM:SS".
std::string dos_time_text(std::uint32_t dos_time);

// Packed size as a share of the original size, "45.9%"; "-" for an empty entry.
std::string ratio_text(std::uint64_t packed, std::uint64_t original);

// A name as it may be printed: control characters, which a damaged or
// hostile archive could use to rewrite the terminal, become '?'.
std::string printable_name(const std::string &name);

// The engine's description of a result with its code, "... (106)".
std::string result_description(int code);

// What a verbose line adds about an entry: "  (3800 bytes, method 1, CRC-32 c4c55dff)".
std::string entry_details(const arj::EntryInfo &info);

// An instant in UTC as ISO 8601: "2024-05-17T11:45:30Z".
std::string utc_time_text(std::time_t t);

// The system an entry was archived on: "msdos", "unix", or "os N".
std::string host_os_text(int origin_os);

// "binary", "text", or "type N".
std::string content_type_text(int content_type);

// A JSON string, quotes included. Bytes above 127 (names from old archives
// carry code-page characters, not UTF-8) are taken as Latin-1.
std::string json_string(const std::string &text);

// A field of tab-separated values: tab, line feed, carriage return and
// backslash written as \t, \n, \r and \\, so each entry stays one line;
// other control characters, which could rewrite a terminal, become '?'.
std::string tsv_field(const std::string &text);

}  // namespace twpack

#endif  // TOOLS_ENTRY_FORMAT_H
