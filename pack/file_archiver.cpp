/*
 * Checks a list of input files, then packs them into one archive through ArchiveWriter.
 * input_files_problem rejects names that Windows or the entry format cannot take, files too large
 * for an entry, and names that match apart from letter case. archive_files reads, packs and adds
 * each file in order, reports to an optional observer, and stops at the first failure. Both
 * functions leave in failed_path the file at fault, or leave it empty when there is no fault or
 * the fault lies with the archive.
 */
#include "pack/file_archiver.h"

#include <map>

#include "pack/windows_name.h"

namespace pack {

std::string input_files_problem(const std::vector<InputFile> &files, std::string &failed_path) {
  std::map<std::string, std::string> seen;  // folded name -> path
  for (const InputFile &f : files) {
    // Set before the checks, so any early return leaves it naming the file that failed.
    failed_path = f.path;
    // Archives are made to be installed on Windows: each name must be one there.
    std::string problem = windows_name_problem(f.name);
    if (problem.empty()) problem = entry_name_problem(f.name);
    if (!problem.empty()) return problem;
    if (f.size > kMaxEntrySize) return "too large for an entry (2 GiB or more)";
    const std::string key = folded_name(f.name);
    const auto found = seen.find(key);
    if (found != seen.end()) return "same entry name as " + found->second + " (letter case ignored)";
    // The first path for each folded name is kept, so a later clash names the earlier file.
    seen[key] = f.path;
  }
  failed_path.clear();
  return "";
}

bool archive_files(const std::vector<InputFile> &files, ByteSink &sink, const std::string &archive_name,
                   int method, int level, const TimeStamps &times, ArchiveObserver *observer,
                   std::string &failed_path, std::string &error) {
  ArchiveWriter writer(sink, archive_name, times.for_archive());
  // One buffer is reused for every file, so it keeps its capacity from one entry to the next.
  std::vector<std::uint8_t> data;
  int number = 0;
  for (const InputFile &f : files) {
    failed_path = f.path;
    if (observer != nullptr) observer->begin_entry(++number, f.name);
    if (!read_whole_file(f.path, data, error)) return false;
    if (data.size() > kMaxEntrySize) {
      error = "too large for an entry (2 GiB or more)";
      return false;
    }
    std::uint64_t reported = 0;
    ProgressFn progress;
    if (observer != nullptr) {
      // Reports only growth since the last call, so a repeated or falling count adds nothing.
      progress = [&](std::uint64_t done) {
        if (done > reported) observer->add_bytes(done - reported);
        reported = done;
      };
    }
    const PackedData packed = pack_data(data.data(), data.size(), method, level, progress);
    // Tops the count up to the file's size, so each entry adds exactly its size in bytes whatever
    // pack_data reported.
    if (observer != nullptr && data.size() > reported) observer->add_bytes(data.size() - reported);
    if (!writer.add_packed(f.name, packed, data.size(), times.for_entry(f.modified))) {
      failed_path.clear();
      error = "cannot write the archive";
      return false;
    }
    // Checked after each entry, so the entry that crosses the limit has already gone to the sink
    // when the archive is refused.
    if (writer.bytes_written() > kMaxEntrySize) {
      failed_path.clear();
      error = "the archive would reach 2 GiB, more than the reader can take";
      return false;
    }
    if (observer != nullptr) observer->end_entry(f.name, data.size(), packed.bytes.size(), packed.method);
  }
  failed_path.clear();
  if (!writer.finish()) {
    error = "cannot write the archive";
    return false;
  }
  return true;
}

}  // namespace pack
