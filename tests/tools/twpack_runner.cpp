/*
 * Launches the twpack binary at TWPACK_PATH as a child process with posix_spawn, sends its stdout
 * and stderr into files in a ScratchFolder, and reads them back into a RunResult after waitpid.
 * start_twpack builds the argument list, the file actions, the signal defaults and the changed
 * environment. spawn_twpack and run_twpack_with_file_limit wait for the child at once, while
 * BackgroundTwpack keeps the pid for later signals and a later wait. run_twpack_on_terminal puts
 * stderr on a pseudo-terminal. The scratch folders are temporary directories made with mkdtemp and
 * removed with their contents on destruction.
 */
#include "twpack_runner.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// The POSIX process environment; changed_environment copies it so the child gets the test's own
// variables plus the requested edits.
extern char **environ;

namespace fixture {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "twpack-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so afterwards pattern holds the name of the
  // folder it created; a failure throws instead of leaving path_ empty.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a removal failure from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ScratchFolder::write(const std::string &name, const std::string &bytes) const {
  const std::string full = (path_ / name).string();
  // Opened in binary mode so the bytes land unchanged; an existing file of that name is truncated.
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return full;
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as bytes; a file that cannot be opened yields an empty string, since both
  // stream iterators meet at once.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> list_tree(const std::filesystem::path &folder) {
  std::vector<std::string> names;
  for (const auto &item : std::filesystem::recursive_directory_iterator(folder)) {
    // Paths are made relative to folder with forward slashes and then sorted, so a test can
    // compare them with a fixed list whatever the directory order. A folder and its contents both
    // appear, e.g. "a" and "a/b.txt".
    names.push_back(std::filesystem::relative(item.path(), folder).generic_string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Each change first removes every existing entry with that name; a change containing '=' then
// appends its new value. So "HOME=/x" replaces HOME, a bare "HOME" only deletes it, and a later
// change to the same name overrides an earlier one.
std::vector<std::string> changed_environment(const std::vector<std::string> &changes) {
  std::vector<std::string> env;
  for (char **entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  for (const std::string &change : changes) {
    const std::string name = change.substr(0, change.find('='));
    // Matching on the name plus '=' keeps "PATH" from also removing a longer name that merely
    // starts with it.
    env.erase(std::remove_if(env.begin(), env.end(),
                             [&](const std::string &e) { return e.compare(0, name.size() + 1, name + "=") == 0; }),
              env.end());
    if (change.find('=') != std::string::npos) env.push_back(change);
  }
  return env;
}

// Starts twpack with stdout captured in `capture` and stderr on `err_fd`, or
// captured too when `err_fd` is -1.
pid_t start_twpack(const std::vector<std::string> &args, int err_fd, const ScratchFolder &capture,
                   const RunOptions &options = {}) {
  const std::string out_path = capture / "stdout";
  const std::string err_path = capture / "stderr";

  std::vector<std::string> argv_text = {TWPACK_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // argv points into the strings of argv_text, so argv_text must outlive posix_spawn; its first
  // element, the binary's path, is also the program that is run.
  std::vector<char *> argv;
  for (std::string &arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A terminal takes both stdin and stdout, so no stdout file is written in that case. Otherwise
  // stdin defaults to /dev/null, so twpack never waits on the test's own input.
  if (options.terminal_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, options.terminal_fd, 0);
    posix_spawn_file_actions_adddup2(&actions, options.terminal_fd, 1);
  } else {
    const std::string stdin_path = options.stdin_path.empty() ? "/dev/null" : options.stdin_path;
    posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // err_fd is duplicated onto fd 2 in the child only; the parent keeps its own descriptor and
  // closes it itself.
  if (err_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // The signals a run is interrupted with take their default action even
  // where the tests themselves were started ignoring them (nohup).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGHUP);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // env_text owns the strings that env points into and stays alive until the spawn returns.
  std::vector<std::string> env_text = changed_environment(options.environment);
  std::vector<char *> env;
  for (std::string &entry : env_text) env.push_back(entry.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno; any non-zero value is thrown as
  // a failure to start.
  const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), env.data());
  // The attributes and file actions are destroyed before the throw, so a failed spawn holds on to
  // neither.
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + argv_text[0]);
  return pid;
}

RunResult spawn_twpack(const std::vector<std::string> &args, int err_fd, const RunOptions &options = {}) {
  ScratchFolder capture;
  const std::string out_path = capture / "stdout";
  const std::string err_path = capture / "stderr";
  // start_twpack writes into files inside capture, which lives until the results are read back
  // below.
  const pid_t pid = start_twpack(args, err_fd, capture, options);
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult result;
  // Any end other than a normal exit, such as a signal, gives -1 here; only BackgroundTwpack::wait
  // keeps the signal number.
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_file(out_path);
  // When stderr went to err_fd, no stderr file was written, so err stays empty for the caller to
  // fill.
  if (err_fd < 0) result.err = read_file(err_path);
  return result;
}

}  // namespace

RunResult run_twpack(const std::vector<std::string> &args, const RunOptions &options) {
  return spawn_twpack(args, -1, options);
}

RunResult run_twpack_with_file_limit(const std::vector<std::string> &args, unsigned long limit) {
  // Both are inherited by the child: the limit, and SIGXFSZ ignored so that
  // the write fails instead of ending the process.
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit limited = before;
  // Only the soft limit is lowered, so it can be raised back to its earlier value without
  // privileges.
  limited.rlim_cur = limit;
  void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &limited);
  // The limit and the ignored SIGXFSZ are in force only around the spawn: the child inherits both
  // when it is created, and the test process gets its own settings back right after.
  ScratchFolder capture;
  const pid_t pid = start_twpack(args, -1, capture);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  int status = 0;
  ::waitpid(pid, &status, 0);
  RunResult result;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_file(capture / "stdout");
  result.err = read_file(capture / "stderr");
  return result;
}

// capture_ is declared before pid_, so the folder exists before start_twpack writes into it.
BackgroundTwpack::BackgroundTwpack(const std::vector<std::string> &args) : pid_(start_twpack(args, -1, capture_)) {}

BackgroundTwpack::~BackgroundTwpack() {
  // A child still running at destruction is killed and reaped, so a failing test leaves no process
  // behind. After wait() has run, pid_ is -1 and nothing is done here.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

bool BackgroundTwpack::running() const {
  if (pid_ <= 0) return false;
  // With WNOHANG, si_pid stays 0 while the child has not exited, so a 0 return together with a
  // zeroed info means it is still running.
  siginfo_t info{};
  // Looks without reaping: wait() still collects the status.
  return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

void BackgroundTwpack::send(int signal_number) {
  // After wait() has reaped the child, pid_ is -1, so no signal goes to a pid that may since have
  // been reused.
  if (pid_ > 0) ::kill(pid_, signal_number);
}

RunResult BackgroundTwpack::wait() {
  RunResult result;
  if (pid_ <= 0) return result;
  int status = 0;
  ::waitpid(pid_, &status, 0);
  // pid_ is cleared at once, so the destructor and later calls no longer touch the reaped process.
  pid_ = -1;
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // ended_by() reports this value; e.g. a run stopped by send(SIGTERM) gives exit_status -1 and
  // signal_ SIGTERM.
  signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.out = read_file(capture_ / "stdout");
  result.err = read_file(capture_ / "stderr");
  return result;
}

RunResult run_twpack_on_terminal(const std::vector<std::string> &args) {
  // twpack writes to the slave side and the test reads that output from the master side; O_NOCTTY
  // keeps the master from becoming the test's controlling terminal.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  if (slave < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  // Raw, so the bytes arrive as written (no LF to CR LF on the way).
  termios mode{};
  ::tcgetattr(slave, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(slave, TCSANOW, &mode);

  // The slave becomes twpack's stderr, while stdin and stdout are handled as in run_twpack.
  // spawn_twpack waits for the exit, so the reading below starts after twpack has finished.
  RunResult result = spawn_twpack(args, slave);
  ::close(slave);
  // The parent's copy of the slave is closed first; while it stays open, the master would never
  // report the end and the read loop would block.
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the other side is closed and drained
    result.err.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(master);
  return result;
}

}  // namespace fixture
