// The writer's progress reports, drawn on twpack's progress line, and in
// verbose mode a line per entry written.
#ifndef TOOLS_PACK_PROGRESS_H
#define TOOLS_PACK_PROGRESS_H

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pack/file_archiver.h"
#include "tools/entry_format.h"
#include "tools/progress_line.h"

namespace twpack {

class ProgressObserver : public pack::ArchiveObserver {
 public:
  // Each entry written is reported on `entry_lines` when it is not null.
  explicit ProgressObserver(ProgressLine &line, std::FILE *entry_lines = nullptr)
      : line_(line), entry_lines_(entry_lines) {}
  void begin_entry(int number, const std::string &name) override { line_.begin_entry(number, name); }
  void add_bytes(std::uint64_t count) override { line_.add_bytes(count); }
  void end_entry(const std::string &name, std::uint64_t original, std::uint64_t packed, int method) override {
    if (entry_lines_ == nullptr) return;
    line_.clear();
    std::fprintf(entry_lines_, "added   %s  (%" PRIu64 " bytes, %" PRIu64 " packed, %s, method %s)\n",
                 printable_name(name).c_str(), original, packed, ratio_text(packed, original).c_str(),
                 method_text(method).c_str());
  }

 private:
  ProgressLine &line_;
  std::FILE *entry_lines_;
};

}  // namespace twpack

#endif  // TOOLS_PACK_PROGRESS_H
