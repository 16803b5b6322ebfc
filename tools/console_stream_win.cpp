/*
 * Windows side: detects a console stream and switches off line-end translation.
 */
#include "tools/console_stream.h"

#include <fcntl.h>
#include <io.h>

namespace twpack {

bool is_terminal(std::FILE *stream) { return _isatty(_fileno(stream)) != 0; }

void use_binary_mode(std::FILE *stream) { _setmode(_fileno(stream), _O_BINARY); }

}  // namespace twpack
