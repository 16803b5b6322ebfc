/*
 * Decides whether a name could be created as a Windows file name by the installer. It returns a
 * sentence about the first rule the name breaks, or an empty string when it breaks none.
 * Characters are checked first, in string order, then a trailing dot or blank, then device names,
 * which are compared in the upper-cased form that folded_name gives.
 */
#include "pack/windows_name.h"

namespace pack {
namespace {

bool is_device_name(const std::string &name) {
  // Windows takes the part before the first dot, less trailing blanks, as
  // the device: "con.txt" and "NUL .tar.gz" are devices too.
  std::string base = folded_name(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  // Only a digit from 1 to 9 makes a port name, so "COM0" and "COM10" are ordinary names.
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) && base[3] >= '1' &&
         base[3] <= '9';
}

std::string hex_code(unsigned char c) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Gives two upper-case hex digits from the high and low nibble; byte 31 gives "0x1F".
  return std::string("0x") + kDigits[c >> 4] + kDigits[c & 0xF];
}

}  // namespace

std::string folded_name(const std::string &name) {
  std::string folded = name;
  for (char &c : folded) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

std::string windows_name_problem(const std::string &name) {
  if (name.empty()) return "the name is empty";
  // The first offending character decides the answer. A control code is reported before a later
  // '*', and either is reported before a trailing dot or a device name.
  for (const char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32) return "holds the control code " + hex_code(u) + ", which Windows does not allow in file names";
    if (u > 127) {
      return "holds the byte " + hex_code(u) +
             ", above 127: the installer's engine keeps only 7 bits of each name character";
    }
    static const char kForbidden[] = "<>:\"/\\|?*";
    for (const char *f = kForbidden; *f != '\0'; ++f) {
      if (c == *f) return std::string("holds '") + c + "', which Windows does not allow in file names (< > : \" / \\ | ? *)";
    }
  }
  if (name.back() == '.' || name.back() == ' ') {
    return std::string("ends with a ") + (name.back() == '.' ? "dot" : "blank") +
           ", which Windows drops from file names";
  }
  if (is_device_name(name)) {
    return "is a device name on Windows (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with an extension)";
  }
  return "";
}

}  // namespace pack
