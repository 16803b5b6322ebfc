// The standard streams as twpack uses them for archives: "-" reads an archive
// from standard input and writes one to standard output, byte for byte.
#ifndef TOOLS_CONSOLE_STREAM_H
#define TOOLS_CONSOLE_STREAM_H

#include <cstdio>

namespace twpack {

// The name that stands for standard input or output in place of a file.
constexpr char kStandardStreamName[] = "-";

bool is_terminal(std::FILE *stream);

// No line-end translation on the stream (Windows translates by default;
// POSIX never does).
void use_binary_mode(std::FILE *stream);

}  // namespace twpack

#endif  // TOOLS_CONSOLE_STREAM_H
