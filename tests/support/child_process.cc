#include "tests/support/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point deadline_after(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

int ms_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Terminals turn each line end into CR LF on output.
std::string without_carriage_returns(const std::string& raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    text += raw[i];
  }
  return text;
}

// execve() wants arrays of C strings ending in a null pointer.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// In a forked child: runs argv, or ends with 127. The arrays are made
// before fork() so that the child allocates nothing.
[[noreturn]] void exec_or_die(const std::vector<char*>& argv, const std::vector<char*>& env) {
  signal(SIGPIPE, SIG_DFL);
  execve(argv[0], argv.data(), env.data());
  _exit(127);
}

void report(const char* call) { std::fprintf(stderr, "%s: %s\n", call, std::strerror(errno)); }

}  // namespace

std::vector<std::string> child_environment(const std::vector<std::string>& settings) {
  std::vector<std::string> env{"PATH=/usr/bin:/bin", "TERM=dumb"};
  env.insert(env.end(), settings.begin(), settings.end());
  return env;
}

Child::~Child() {
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (in_ >= 0 && in_ != out_) close(in_);
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
}

bool Child::read_some(int fd, std::string* got, Clock::time_point deadline) const {
  if (got->size() >= most_output_) return false;
  pollfd ready{fd, POLLIN, 0};
  int polled = poll(&ready, 1, ms_left(deadline));
  if (polled < 0 && errno == EINTR) return true;
  if (polled <= 0) return false;
  char buffer[4096];
  const std::size_t room = std::min(sizeof buffer, most_output_ - got->size());
  ssize_t n = read(fd, buffer, room);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  got->append(buffer, static_cast<std::size_t>(n));
  if (got->size() >= most_output_) {
    std::fprintf(stderr,
                 "child_process: the program wrote %zu bytes on one stream, the bound of this "
                 "test, and was read no further: it wrote more than its case can\n",
                 most_output_);
    return false;
  }
  return true;
}

bool Child::wait_for_exit(int timeout_ms) {
  Clock::time_point deadline = deadline_after(timeout_ms);
  if (pid_ <= 0) return false;
  while (!reaped_) {
    pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      break;
    }
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      reaped_ = true;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool Child::still_running_after(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  if (reaped_) return false;
  pid_t done = waitpid(pid_, &status_, WNOHANG);
  if (done == pid_) reaped_ = true;
  return !reaped_;
}

bool Child::exited_with(int code) const {
  return reaped_ && WIFEXITED(status_) && WEXITSTATUS(status_) == code;
}

bool Child::killed_by(int signal_number) const {
  return reaped_ && WIFSIGNALED(status_) && WTERMSIG(status_) == signal_number;
}

void Child::close_input() {
  if (in_ >= 0 && in_ != out_) close(in_);
  in_ = -1;
}

void Child::close_output() {
  if (out_ >= 0) close(out_);
  out_ = -1;
}

PipedChild::PipedChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       Output output) {
  std::vector<char*> c_argv = c_strings(argv), c_env = c_strings(env);
  int in[2], out[2] = {-1, -1}, err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
      (output == Output::kPipe && pipe2(out, O_CLOEXEC) != 0)) {
    report("pipe");
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(err[1], 2);
    if (output == Output::kPipe) dup2(out[1], 1);
    if (output == Output::kDevFull) {
      int full = open("/dev/full", O_WRONLY);
      dup2(full, 1);
    }
    if (output == Output::kClosed) close(1);
    exec_or_die(c_argv, c_env);
  }
  close(in[0]);
  close(err[1]);
  if (out[1] >= 0) close(out[1]);
  in_ = in[1];
  out_ = out[0];
  err_ = err[0];
  if (pid_ < 0) report("fork");
}

bool PipedChild::write_input(const std::string& bytes) { return write_all(in_, bytes); }

bool PipedChild::read_output_until(const std::string& needle, int timeout_ms) {
  Clock::time_point deadline = deadline_after(timeout_ms);
  while (output_.find(needle) == std::string::npos) {
    if (!read_some(out_, &output_, deadline)) return false;
  }
  return true;
}

bool PipedChild::finish() {
  Clock::time_point deadline = deadline_after(kChildTimeoutMs);
  bool out_open = out_ >= 0, err_open = err_ >= 0;
  while ((out_open || err_open) && Clock::now() < deadline) {
    pollfd ready[2] = {{out_open ? out_ : -1, POLLIN, 0}, {err_open ? err_ : -1, POLLIN, 0}};
    if (poll(ready, 2, ms_left(deadline)) <= 0) continue;
    if (ready[0].revents != 0) out_open = read_some(out_, &output_, deadline);
    if (ready[1].revents != 0) err_open = read_some(err_, &errors_, deadline);
  }
  return wait_for_exit(ms_left(deadline)) && !out_open && !err_open;
}

TerminalChild::TerminalChild(const std::vector<std::string>& argv,
                             const std::vector<std::string>& env) {
  std::vector<char*> c_argv = c_strings(argv), c_env = c_strings(env);
  int master = -1;
  pid_ = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid_ == 0) exec_or_die(c_argv, c_env);
  if (pid_ < 0) {
    report("forkpty");
    return;
  }
  fcntl(master, F_SETFD, FD_CLOEXEC);
  in_ = out_ = master;
}

bool TerminalChild::type(const std::string& keys) { return write_all(in_, keys); }

bool TerminalChild::read_until(const std::string& needle, int timeout_ms) {
  Clock::time_point deadline = deadline_after(timeout_ms);
  std::size_t from = seen_;
  for (;;) {
    std::size_t at = screen().find(needle, from);
    if (at != std::string::npos) {
      seen_ = at + needle.size();
      return true;
    }
    if (!read_some(out_, &raw_, deadline)) return false;
  }
}

bool TerminalChild::shows_within(const std::string& needle, int ms) {
  std::size_t seen = seen_;
  bool shown = read_until(needle, ms);
  seen_ = seen;
  return shown;
}

void TerminalChild::read_to_end() {
  Clock::time_point deadline = deadline_after(kChildTimeoutMs);
  while (read_some(out_, &raw_, deadline)) {
  }
}

std::string TerminalChild::screen() const { return without_carriage_returns(raw_); }
