// How the installer's way of extracting scales with the number of entries:
// arj_count_entries once, then arj_extract_entry for entries 1, 2, ..., N, one
// call each, into the same output file, as the extraction run makes them.
// Archives of small files made by our writer; the time of the whole run per
// size and the ratio that the target bounds. The process's processor time is
// the measure (the machine is shared: waiting for a core is not the engine's
// cost); wall-clock time stands beside it. Usage:
//   tw_bench_scaling --work DIR [--sizes 1000,5000,20000,32000] [--rounds N]
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arj/arj_engine.h"
#include "pack/archive_writer.h"

namespace {

constexpr std::size_t kFileSize = 75;  // 20,000 such files make a 1.5 MB payload
constexpr double kTargetRatio = 25.0;  // t(20,000) / t(1,000); linear is 20
constexpr std::uint32_t kDosTime = 0x5A8B6C3Du;

std::string make_archive(const std::string &folder, int entries) {
  pack::MemorySink sink;
  pack::ArchiveWriter writer(sink, "SCALING.ARJ", kDosTime);
  std::vector<std::uint8_t> data(kFileSize);
  for (int i = 0; i < entries; ++i) {
    for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<std::uint8_t>("tarnwell "[k % 9] + i % 7);
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.DAT", i);
    writer.add(name, data.data(), data.size(), kDosTime);
  }
  writer.finish();
  const std::string path = folder + "/SCALING" + std::to_string(entries) + ".ARJ";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(sink.bytes.data()),
                                               static_cast<std::streamsize>(sink.bytes.size()));
  return path;
}

struct Timing {
  double cpu = -1.0;  // seconds of processor time; negative when a call failed
  double wall = -1.0;
};

Timing run_once(const std::string &archive, const std::string &output) {
  const std::clock_t cpu_start = std::clock();
  const auto wall_start = std::chrono::steady_clock::now();
  const int count = arj_count_entries(archive.c_str());
  for (int number = 1; number <= count; ++number) {
    char name[256];
    if (arj_extract_entry(archive.c_str(), number, output.c_str(), name) != 0) return {};
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
  if (count <= 0) return {};
  return {static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC, wall.count()};
}

}  // namespace

int main(int argc, char **argv) {
  std::string work;
  std::vector<int> sizes = {1000, 5000, 20000, 32000};
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--work") {
      work = argv[i + 1];
    } else if (arg == "--rounds") {
      rounds = std::atoi(argv[i + 1]);
    } else if (arg == "--sizes") {
      sizes.clear();
      std::stringstream list(argv[i + 1]);
      for (std::string item; std::getline(list, item, ',');) sizes.push_back(std::atoi(item.c_str()));
    }
  }
  if (work.empty() || rounds < 1) {
    std::fprintf(stderr, "usage: tw_bench_scaling --work DIR [--sizes 1000,5000,20000,32000] [--rounds N]\n");
    return 2;
  }
  std::filesystem::create_directories(work);
  const std::string output = work + "/NEWFILE.TMP";

  std::printf("Entry points, one call per entry (count, then entries 1..N), %zu-byte files; best of %d\n",
              kFileSize, rounds);
  Timing t_1000, t_20000;
  for (int entries : sizes) {
    const std::string archive = make_archive(work, entries);
    Timing best;
    for (int round = 0; round < rounds; ++round) {
      const Timing t = run_once(archive, output);
      if (t.cpu < 0) {
        std::fprintf(stderr, "tw_bench_scaling: a call failed on %d entries\n", entries);
        return 1;
      }
      if (best.cpu < 0 || t.cpu < best.cpu) best.cpu = t.cpu;
      if (best.wall < 0 || t.wall < best.wall) best.wall = t.wall;
    }
    std::printf("  %6d entries  processor %8.3f s (%6.1f us per entry)  wall %8.3f s\n", entries, best.cpu,
                best.cpu * 1e6 / entries, best.wall);
    if (entries == 1000) t_1000 = best;
    if (entries == 20000) t_20000 = best;
    std::filesystem::remove(archive);
  }
  if (t_1000.cpu > 0 && t_20000.cpu > 0) {
    const double ratio = t_20000.cpu / t_1000.cpu;
    std::printf("  RATIO t(20000) / t(1000) = %.1f (wall %.1f)  target <= %.0f: %s\n", ratio,
                t_20000.wall / t_1000.wall, kTargetRatio, ratio <= kTargetRatio ? "MET" : "MISS");
  }
  return 0;
}
