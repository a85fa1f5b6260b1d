// A program started by a black-box test, with pipes or a pseudo-terminal on
// its standard streams: what it writes is read as it comes, what it is
// given is written when the test chooses, and it is killed and reaped if a
// test ends early. POSIX only.

#ifndef ZORKAM_TESTS_SUPPORT_CHILD_PROCESS_H_
#define ZORKAM_TESTS_SUPPORT_CHILD_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

// How long a child is given for what it must do next: far beyond any run
// on a loaded machine, short enough that a child that hangs fails the test
// before ctest's own limit.
constexpr int kChildTimeoutMs = 10000;

// The most a child's standard output, or its standard error, is read of:
// more than any test's program writes (the most is some 100,000 dots), so
// that a program that writes without end fails its test at this bound
// rather than fill the test's memory until the time limit.
constexpr std::size_t kMostChildOutput = 1 << 20;

// The environment of a child: a search path and `settings`, nothing
// inherited from whoever runs the tests.
std::vector<std::string> child_environment(const std::vector<std::string>& settings);

// A started process. The destructor kills and reaps it if it still runs, so
// that a failed assertion leaves nothing behind. A child gets the default
// action of SIGPIPE whatever the test program's own.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  // Waits up to `timeout_ms` for the process to end; kills it if it does not.
  bool wait_for_exit(int timeout_ms = kChildTimeoutMs);

  // True when the process is still running after `ms` milliseconds.
  bool still_running_after(int ms);

  bool exited_with(int code) const;
  bool killed_by(int signal_number) const;
  int status() const { return status_; }

  void close_input();
  void close_output();

  // Lowers the bound on what is read of each stream to `bytes`, just above
  // what the test's case writes. A stream that reaches it is read no
  // further, and the harness says so on standard error.
  void bound_output(std::size_t bytes) { most_output_ = bytes; }

 protected:
  // Appends to *got what `fd` gives before `deadline`, up to the bound.
  // Returns false at the end of the data (a closed pipe, or EIO on a
  // pseudo-terminal whose other side is gone), at the bound, or when the
  // deadline has passed.
  bool read_some(int fd, std::string* got, std::chrono::steady_clock::time_point deadline) const;

  std::size_t most_output_ = kMostChildOutput;
  pid_t pid_ = -1;
  int in_ = -1;   // our side of the program's standard input
  int out_ = -1;  // our side of its standard output
  int err_ = -1;  // our side of its standard error
  bool reaped_ = false;
  int status_ = 0;
};

// What to connect to the program's standard output.
enum class Output { kPipe, kDevFull, kClosed };

// A program with pipes on its standard streams.
class PipedChild : public Child {
 public:
  PipedChild(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             Output output = Output::kPipe);

  bool write_input(const std::string& bytes);

  // Reads standard output until `needle` has appeared in it.
  bool read_output_until(const std::string& needle, int timeout_ms = kChildTimeoutMs);

  // Reads the output streams still open to their end, then waits for the
  // exit.
  bool finish();

  const std::string& output() const { return output_; }
  const std::string& errors() const { return errors_; }

 private:
  std::string output_;
  std::string errors_;
};

// A program whose standard streams are a pseudo-terminal, as in a console
// window: canonical line mode with echo, the kernel's defaults.
class TerminalChild : public Child {
 public:
  TerminalChild(const std::vector<std::string>& argv, const std::vector<std::string>& env);

  // Keys as the terminal sends them; the Enter key is "\r".
  bool type(const std::string& keys);

  // Reads the screen until `needle` has appeared after what was already
  // seen, which then ends behind it.
  bool read_until(const std::string& needle, int timeout_ms = kChildTimeoutMs);

  // True when `needle` shows up within `ms` milliseconds; what was seen
  // stays as it was.
  bool shows_within(const std::string& needle, int ms);

  // Reads what is left until the terminal closes, after the program ended.
  void read_to_end();

  // Everything shown so far, the echo of typed keys included, with the
  // terminal's CR LF turned back into line ends.
  std::string screen() const;

 private:
  std::string raw_;
  std::size_t seen_ = 0;
};

#endif  // ZORKAM_TESTS_SUPPORT_CHILD_PROCESS_H_
