// Whether a name can be a file name on Windows, as the installer creates it
// with the ANSI file calls: the rules an entry meant for Windows must pass.
#ifndef PACK_WINDOWS_NAME_H
#define PACK_WINDOWS_NAME_H

#include <string>

namespace pack {

// Why Windows could not hold a file of this name, or "": a character it
// forbids (< > : " / \ | ? * and codes below 32), a byte above 127 (the
// installer's engine clears bit 7 of names made on other systems, so the
// name would change), a trailing dot or blank (Windows drops them, so the
// name would change), a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9,
// also with an extension), or no name at all. Each answer names its rule.
std::string windows_name_problem(const std::string &name);

// The name with ASCII letters upper-cased: Windows names are equal when
// they are equal in this form.
std::string folded_name(const std::string &name);

}  // namespace pack

#endif  // PACK_WINDOWS_NAME_H
