// Standard input as an archive. The engine reads archives by name and seeks
// in them, so the bytes are first copied into a temporary file in the
// temporary folder; it goes away when the command ends or is interrupted.
#ifndef TOOLS_SPOOLED_INPUT_H
#define TOOLS_SPOOLED_INPUT_H

#include <string>

#include "tools/staged_file.h"

namespace twpack {

class SpooledInput {
 public:
  // Copies all of standard input. Refuses a terminal: an archive is never typed.
  bool spool(std::string &error);
  std::string path() const { return file_.staged_path(); }

 private:
  StagedFile file_;
};

}  // namespace twpack

#endif  // TOOLS_SPOOLED_INPUT_H
