// The stub that an installed twpack uses when none is named: the one
// installed with it, found from twpack's own place, so that an installation
// moved as a whole (another prefix, a package's staging folder) still works.
#ifndef TOOLS_INSTALLED_STUB_H
#define TOOLS_INSTALLED_STUB_H

#include <string>

namespace twpack {

// The path where the installed stub belongs, whether it is there or not;
// "" when twpack cannot tell where its own executable lies.
std::string installed_stub_path();

// The full path of the running executable, or "" (one side per system).
std::string own_executable_path();

}  // namespace twpack

#endif  // TOOLS_INSTALLED_STUB_H
