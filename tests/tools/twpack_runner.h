// Runs the real twpack binary and a scratch folder for its files.
#ifndef TESTS_TOOLS_TWPACK_RUNNER_H
#define TESTS_TOOLS_TWPACK_RUNNER_H

#include <filesystem>
#include <string>
#include <vector>

namespace fixture {

struct RunResult {
  int exit_status = -1;  // -1: did not exit normally
  std::string out;
  std::string err;
};

struct RunOptions {
  std::vector<std::string> environment;  // changes: "NAME=VALUE" sets, "NAME" removes
  std::string stdin_path;                // standard input's file; empty input when ""
  int terminal_fd = -1;                  // when set: stdin and stdout on this terminal instead
};

// Runs twpack with `args`, stdout and stderr captured (so neither is a
// terminal).
RunResult run_twpack(const std::vector<std::string> &args, const RunOptions &options = {});

// The same with stderr on a pseudo-terminal; `err` is what reached it.
RunResult run_twpack_on_terminal(const std::vector<std::string> &args);

// The same with no file allowed to grow past `limit` bytes: a write beyond
// it fails with EFBIG, as a write fails on a full disk.
RunResult run_twpack_with_file_limit(const std::vector<std::string> &args, unsigned long limit);

// A fresh folder, removed with everything in it at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;

  const std::filesystem::path &path() const { return path_; }
  std::string operator/(const std::string &name) const { return (path_ / name).string(); }

  // Writes `bytes` to `name` inside the folder and returns the full path.
  std::string write(const std::string &name, const std::string &bytes) const;

 private:
  std::filesystem::path path_;
};

// twpack running in the background, for a test that interrupts it.
class BackgroundTwpack {
 public:
  explicit BackgroundTwpack(const std::vector<std::string> &args);
  ~BackgroundTwpack();
  BackgroundTwpack(const BackgroundTwpack &) = delete;
  BackgroundTwpack &operator=(const BackgroundTwpack &) = delete;

  bool running() const;
  void send(int signal_number);
  // Waits for the end. A run ended by a signal has exit_status -1 and
  // ended_by() tells the signal.
  RunResult wait();
  int ended_by() const { return signal_; }

 private:
  ScratchFolder capture_;
  int pid_ = -1;
  int signal_ = 0;
};

std::string read_file(const std::string &path);

// Files and folders below `folder`, relative, sorted.
std::vector<std::string> list_tree(const std::filesystem::path &folder);

}  // namespace fixture

#endif  // TESTS_TOOLS_TWPACK_RUNNER_H
