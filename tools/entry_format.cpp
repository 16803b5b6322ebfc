/*
 * Turns entry fields and engine results into text for the tool's output. Each function is a
 * standalone conversion with no shared state. The name and field escapers differ in what they do
 * with control bytes and with bytes above 127.
 */
#include "tools/entry_format.h"

#include <cstdio>

#include "arj/result_code.h"

namespace twpack {

std::string method_text(int pack_method) {
  if (pack_method == 0) return "stored";
  // Methods 1 to 4 print as their digit; 7 prints as "?7".
  if (pack_method >= 1 && pack_method <= 4) return std::to_string(pack_method);
  return "?" + std::to_string(pack_method);
}

std::string dos_time_text(std::uint32_t dos_time) {
  // The date word is the high half: year since 1980 in bits 9-15, month in 5-8, day in 0-4. The
  // time word holds hour in 11-15, minute in 5-10 and halved seconds in 0-4. Date 22705 gives 44,
  // 5 and 17, so 2024-05-17. Out-of-range fields print as they are, for example month 0 as 00.
  const unsigned date = dos_time >> 16;
  const unsigned time = dos_time & 0xFFFFu;
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (date >> 9),
                (date >> 5) & 15u, date & 31u, time >> 11, (time >> 5) & 63u, (time & 31u) * 2);
  return text;
}

std::string ratio_text(std::uint64_t packed, std::uint64_t original) {
  // An empty original would divide by zero. 459 of 1000 gives "45.9%", and a packed size above the
  // original gives more than 100%.
  if (original == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%",
                100.0 * static_cast<double>(packed) / static_cast<double>(original));
  return text;
}

std::string printable_name(const std::string &name) {
  std::string printable = name;
  for (char &c : printable) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged.
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return printable;
}

std::string result_description(int code) {
  const char *text = arj::result_text(code);
  // A code with no text still shows its number: "unknown result (N)".
  return std::string(text != nullptr ? text : "unknown result") + " (" + std::to_string(code) + ")";
}

std::string entry_details(const arj::EntryInfo &info) {
  char text[96];
  std::snprintf(text, sizeof text, "  (%lu bytes, method %s, CRC-32 %08lx)",
                static_cast<unsigned long>(info.original_size), method_text(info.pack_method).c_str(),
                static_cast<unsigned long>(info.data_crc));
  return text;
}

std::string utc_time_text(std::time_t t) {
  const std::tm *fields = std::gmtime(&t);
  if (fields == nullptr) return "";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", fields);
  return text;
}

std::string host_os_text(int origin_os) {
  if (origin_os == 0) return "msdos";
  if (origin_os == 2) return "unix";
  return "os " + std::to_string(origin_os);
}

std::string content_type_text(int content_type) {
  if (content_type == 0) return "binary";
  if (content_type == 1) return "text";
  return "type " + std::to_string(content_type);
}

std::string json_string(const std::string &text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string tsv_field(const std::string &text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: {
        const auto byte = static_cast<unsigned char>(c);
        // Unlike json_string, bytes from 0x80 up pass unchanged here.
        out += byte < 0x20 || byte == 0x7F ? '?' : c;
      }
    }
  }
  return out;
}

}  // namespace twpack
