/*
 * POSIX side of the console stream helpers; binary mode needs nothing.
 */
#include "tools/console_stream.h"

#include <unistd.h>

namespace twpack {

bool is_terminal(std::FILE *stream) { return ::isatty(::fileno(stream)) == 1; }

void use_binary_mode(std::FILE *) {}

}  // namespace twpack
