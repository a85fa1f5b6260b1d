// The built program, run from outside as a user runs it: through pipes, where
// its texts are Shift_JIS bytes, and at a pseudo-terminal, where the locale
// chooses the encoding and the final wait reads whole lines.

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/expected_texts.h"
#include "tests/text_conversion.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a sanitizer build to start and finish a small dialogue,
// short enough that a program that hangs fails the test instead of ctest.
constexpr int kTimeoutMs = 5000;
// How long a program that should be waiting for input is watched.
constexpr int kStillWaitingMs = 300;

// The dialogue's texts as a reader sees them, in UTF-8.
const std::string kPrompt = expected_text("prompt");
const std::string kWaitLine = expected_text("wait_line");
const std::string kClosingText = expected_text("closing_text");
// The closing text's last line. The echo of lines typed ahead may reach the
// screen between two lines of the program's output, but never within one.
const std::string kClosingLine = kClosingText.substr(kClosingText.rfind('\n') + 1);

std::string match(std::int32_t a, std::int32_t b) { return expected_text("match_line", {a, b}); }
std::string summary(std::int32_t count) { return expected_text("summary", {count}); }
std::string prime(std::int32_t number) { return expected_text("prime_line", {number}); }
const std::string kElapsedZero = expected_text("elapsed_line", {0});

// What the sweep and the summary write for 12: the pairs, the time and the count.
const std::string kTwelveSweep = match(2, 6) + match(3, 4) + kElapsedZero + summary(2);

// The whole dialogue for 12.
const std::string kTwelveDialogue = expected_dialogue_around(kTwelveSweep);

// The program reads a real clock, and a second can end during even a tiny
// analysis: the output with its elapsed-time line showing 0 where it shows
// 1, in the given encoding.
std::string with_elapsed_zero(std::string output, bool utf8) {
  const std::string one = expected_text("elapsed_line", {1});
  const std::string from = utf8 ? one : to_shift_jis(one);
  const std::string to = utf8 ? kElapsedZero : to_shift_jis(kElapsedZero);
  const std::size_t at = output.find(from);
  if (at != std::string::npos) output.replace(at, from.size(), to);
  return output;
}

// A child may end before it reads its input; a write into its pipe must
// then fail with EPIPE rather than kill the test program. Children get the
// default action back before they start (exec_or_die).
class IgnoreSigpipe : public testing::Environment {
 public:
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }
};
testing::Environment* const kIgnoreSigpipe = testing::AddGlobalTestEnvironment(new IgnoreSigpipe);

// Shift_JIS output made readable for a failure message.
std::string readable(const std::string& sjis) {
  return iconv_convert(sjis, "SHIFT_JIS", "UTF-8").value_or("(not Shift_JIS) " + sjis);
}

int ms_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Appends to *got what `fd` gives before `deadline`. Returns false at the
// end of the data (a closed pipe, or EIO on a pseudo-terminal whose other
// side is gone) or when the deadline has passed.
bool read_some(int fd, std::string* got, Clock::time_point deadline) {
  pollfd ready{fd, POLLIN, 0};
  int polled = poll(&ready, 1, ms_left(deadline));
  if (polled < 0 && errno == EINTR) return true;
  if (polled <= 0) return false;
  char buffer[4096];
  ssize_t n = read(fd, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  if (n <= 0) return false;
  got->append(buffer, static_cast<std::size_t>(n));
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

// execve() wants arrays of C strings ending in a null pointer.
std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// The environment of a run: a search path and the given settings, nothing
// inherited from whoever runs the tests.
std::vector<std::string> environment(const std::vector<std::string>& settings) {
  std::vector<std::string> env{"PATH=/usr/bin:/bin", "TERM=dumb"};
  env.insert(env.end(), settings.begin(), settings.end());
  return env;
}

std::vector<std::string> program_argv(const std::vector<std::string>& args) {
  std::vector<std::string> argv{ZORKAM_PROGRAM};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

// In a forked child: runs argv, or ends with 127. The arrays are made
// before fork() so that the child allocates nothing.
[[noreturn]] void exec_or_die(const std::vector<char*>& argv, const std::vector<char*>& env) {
  signal(SIGPIPE, SIG_DFL);
  execve(argv[0], argv.data(), env.data());
  _exit(127);
}

// A started process. The destructor kills and reaps it if it still runs, so
// that a failed assertion leaves nothing behind.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (in_ >= 0 && in_ != out_) close(in_);
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }

  // Waits up to `timeout_ms` for the process to end; kills it if it does not.
  bool wait_for_exit(int timeout_ms = kTimeoutMs) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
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

  // True when the process is still running after `ms` milliseconds.
  bool still_running_after(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    if (reaped_) return false;
    pid_t done = waitpid(pid_, &status_, WNOHANG);
    if (done == pid_) reaped_ = true;
    return !reaped_;
  }

  bool exited_with(int code) const {
    return reaped_ && WIFEXITED(status_) && WEXITSTATUS(status_) == code;
  }
  int status() const { return status_; }

  void close_input() {
    if (in_ >= 0 && in_ != out_) close(in_);
    in_ = -1;
  }
  void close_output() {
    if (out_ >= 0) close(out_);
    out_ = -1;
  }

 protected:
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
             Output output = Output::kPipe) {
    std::vector<char*> c_argv = c_strings(argv), c_env = c_strings(env);
    int in[2], out[2] = {-1, -1}, err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0 ||
        (output == Output::kPipe && pipe2(out, O_CLOEXEC) != 0)) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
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
    if (pid_ < 0) ADD_FAILURE() << "fork: " << std::strerror(errno);
  }

  bool write_input(const std::string& bytes) { return write_all(in_, bytes); }

  // Reads standard output until `needle` has appeared in it.
  bool read_output_until(const std::string& needle, int timeout_ms = kTimeoutMs) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (output_.find(needle) == std::string::npos) {
      if (!read_some(out_, &output_, deadline)) return false;
    }
    return true;
  }

  // Reads both output streams to their end, then waits for the exit.
  bool finish() {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    bool out_open = out_ >= 0, err_open = true;
    while ((out_open || err_open) && Clock::now() < deadline) {
      pollfd ready[2] = {{out_open ? out_ : -1, POLLIN, 0}, {err_open ? err_ : -1, POLLIN, 0}};
      if (poll(ready, 2, ms_left(deadline)) <= 0) continue;
      if (ready[0].revents != 0) out_open = read_some(out_, &output_, deadline);
      if (ready[1].revents != 0) err_open = read_some(err_, &errors_, deadline);
    }
    return wait_for_exit(ms_left(deadline)) && !out_open && !err_open;
  }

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
  TerminalChild(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    std::vector<char*> c_argv = c_strings(argv), c_env = c_strings(env);
    int master = -1;
    pid_ = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid_ == 0) exec_or_die(c_argv, c_env);
    if (pid_ < 0) {
      ADD_FAILURE() << "forkpty: " << std::strerror(errno);
      return;
    }
    fcntl(master, F_SETFD, FD_CLOEXEC);
    in_ = out_ = master;
  }

  // Keys as the terminal sends them; the Enter key is "\r".
  bool type(const std::string& keys) { return write_all(in_, keys); }

  // Reads the screen until `needle` has appeared after what was already seen.
  bool read_until(const std::string& needle, int timeout_ms = kTimeoutMs) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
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

  // True when `needle` shows up within `ms` milliseconds.
  bool shows_within(const std::string& needle, int ms) {
    std::size_t seen = seen_;
    bool shown = read_until(needle, ms);
    seen_ = seen;
    return shown;
  }

  // Reads what is left until the terminal closes, after the program ended.
  void read_to_end() {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kTimeoutMs);
    while (read_some(out_, &raw_, deadline)) {
    }
  }

  // Everything shown so far, the echo of typed keys included, with the
  // terminal's CR LF turned back into line ends.
  std::string screen() const { return without_carriage_returns(raw_); }

 private:
  std::string raw_;
  std::size_t seen_ = 0;
};

// Runs the program with `input` on a pipe that ends after it. The clock can
// tick over a whole second during even a tiny analysis; one more run makes
// that vanishingly rare, while a program that always shows 1 still fails.
std::unique_ptr<PipedChild> run_piped(const std::vector<std::string>& args,
                                      const std::vector<std::string>& settings,
                                      const std::string& input) {
  std::unique_ptr<PipedChild> child;
  for (int attempt = 0; attempt < 2; ++attempt) {
    child = std::make_unique<PipedChild>(program_argv(args), environment(settings));
    EXPECT_TRUE(child->write_input(input));
    child->close_input();
    EXPECT_TRUE(child->finish()) << "the program did not end";
    if (child->output().find(to_shift_jis(expected_text("elapsed_line", {1}))) ==
        std::string::npos) {
      break;
    }
  }
  return child;
}

// ---------------------------------------------------------------------------
// Through pipes.

TEST(PipedDialogue, WritesWholeDialogueForTwelveInShiftJis) {
  std::unique_ptr<PipedChild> run = run_piped({}, {}, "12\n");
  EXPECT_EQ(run->output(), to_shift_jis(kTwelveDialogue)) << readable(run->output());
  EXPECT_TRUE(run->exited_with(0)) << "status " << run->status();
  EXPECT_EQ(run->errors(), "");
}

struct PipedCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> settings;  // environment
  const char* input;
  std::string middle;  // UTF-8, between the wait line and the closing text
};

void PrintTo(const PipedCase& piped, std::ostream* out) { *out << piped.name; }

// Dots, one per trial, with each match line after the dot of its step.
const std::string kVerboseTwelveSweep = expected_verbose_twelve() + kElapsedZero + summary(4);

// A prime runs every row up to itself: (7 + 1)^2 trials.
const std::string kVerboseSevenSweep = dots(64) + kElapsedZero + summary(0) + prime(7);

const PipedCase kPipedCases[] = {
    {"Twelve", {}, {}, "12\n", kTwelveSweep},
    {"SevenIsPrime", {}, {}, "7\n", kElapsedZero + summary(0) + prime(7)},
    {"OneIsNotCalledPrime", {}, {}, "1\n", kElapsedZero + summary(0)},
    {"LettersAreAnalysedAsZero", {}, {}, "abc\n", match(0, 0) + kElapsedZero + summary(1)},
    {"NoInputIsAnalysedAsZero", {}, {}, "", match(0, 0) + kElapsedZero + summary(1)},
    {"VerboseTwelveShowsEveryTrialAndBothOrders", {"-s"}, {}, "12\n", kVerboseTwelveSweep},
    {"VerboseSevenEndsAfterLastRow", {"-s"}, {}, "7\n", kVerboseSevenSweep},
    {"UpperCaseOptionRunsStandardSweep", {"-S"}, {}, "12\n", kTwelveSweep},
    {"OptionWithSecondArgumentRunsStandardSweep", {"-s", "x"}, {}, "12\n", kTwelveSweep},
    {"PipeStaysShiftJisUnderUtf8Locale",
     {},
     {"LANG=ja_JP.UTF-8", "LC_ALL=ja_JP.UTF-8", "LC_CTYPE=C.UTF-8"},
     "12\n",
     kTwelveSweep},
};

class PipedDialogueCase : public testing::TestWithParam<PipedCase> {};

TEST_P(PipedDialogueCase, WritesExactShiftJisBytes) {
  const PipedCase& c = GetParam();
  std::unique_ptr<PipedChild> run = run_piped(c.args, c.settings, c.input);
  EXPECT_EQ(run->output(), to_shift_jis(expected_dialogue_around(c.middle)))
      << readable(run->output());
  EXPECT_TRUE(run->exited_with(0)) << "status " << run->status();
  EXPECT_EQ(run->errors(), "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, PipedDialogueCase, testing::ValuesIn(kPipedCases),
                         [](const testing::TestParamInfo<PipedCase>& param) {
                           return std::string(param.param.name);
                         });

// `zorkam | tee log` must show the prompt while the program waits for the number.
TEST(PipedDialogue, PromptReachesReaderBeforeNumberIsRead) {
  PipedChild child(program_argv({}), environment({}));
  ASSERT_TRUE(child.read_output_until(to_shift_jis(kPrompt)))
      << "no prompt while the input stays open; got: " << child.output();
  EXPECT_EQ(child.output(), to_shift_jis(expected_banner_and_prompt()));
  ASSERT_TRUE(child.write_input("12\n"));
  child.close_input();
  EXPECT_TRUE(child.finish());
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
  EXPECT_EQ(with_elapsed_zero(child.output(), false), to_shift_jis(kTwelveDialogue))
      << readable(child.output());
}

// A run whose output cannot be written fails with status 1 and one line on
// standard error.
TEST(PipedDialogue, UnwritableOutputFailsWithOneLine) {
  for (Output output : {Output::kDevFull, Output::kClosed}) {
    SCOPED_TRACE(output == Output::kDevFull ? "/dev/full" : "closed standard output");
    PipedChild child(program_argv({}), environment({}), output);
    child.write_input("12\n");  // may fail: a program whose output failed reads no input
    child.close_input();
    EXPECT_TRUE(child.finish());
    EXPECT_TRUE(child.exited_with(1)) << "status " << child.status();
    ASSERT_FALSE(child.errors().empty());
    EXPECT_EQ(child.errors().find('\n'), child.errors().size() - 1) << child.errors();
  }
}

// A reader that stops reading ends a long verbose run at once, whether the
// program dies of SIGPIPE or notices the failed write.
TEST(PipedDialogue, ReaderClosingEarlyEndsVerboseRun) {
  PipedChild child(program_argv({"-s"}), environment({}));
  ASSERT_TRUE(child.write_input("65535\n"));
  child.close_input();
  ASSERT_TRUE(child.read_output_until(to_shift_jis(kWaitLine) + dots(100000)));
  child.close_output();
  ASSERT_TRUE(child.wait_for_exit()) << "still writing dots to a closed pipe";
  bool killed_by_sigpipe = WIFSIGNALED(child.status()) && WTERMSIG(child.status()) == SIGPIPE;
  EXPECT_TRUE(killed_by_sigpipe || child.exited_with(1)) << "status " << child.status();
}

// ---------------------------------------------------------------------------
// At a pseudo-terminal.

struct CharsetCase {
  const char* name;
  std::vector<std::string> settings;
  bool utf8;
};

void PrintTo(const CharsetCase& charset, std::ostream* out) { *out << charset.name; }

const CharsetCase kCharsetCases[] = {
    // No locale, or the C locale, names no charset: the terminal gets UTF-8.
    {"NoLocaleIsUtf8", {}, true},
    {"LangCIsUtf8", {"LANG=C"}, true},
    {"LcAllPosixIsUtf8", {"LC_ALL=POSIX"}, true},
    {"LcAllCWinsOverShiftJisLang", {"LC_ALL=C", "LANG=ja_JP.SJIS"}, true},
    {"EmptyVariablesAreNoLocale", {"LC_ALL=", "LC_CTYPE=", "LANG="}, true},
    // Any other locale but EUC-JP ones: UTF-8 when its codeset reads so,
    // else Shift_JIS. EUC-JP terminals are tested through a converter
    // (luit_terminal_test.cc).
    {"LangUtf8", {"LANG=ja_JP.UTF-8"}, true},
    {"LcAllLowerCaseUtf8", {"LC_ALL=en_US.utf8"}, true},
    {"MixedCaseUtf8", {"LANG=C.Utf-8"}, true},
    {"ModifierAfterCodeset", {"LANG=de_DE.UTF-8@euro"}, true},
    {"LangShiftJis", {"LANG=ja_JP.SJIS"}, false},
    {"LangLatin1", {"LANG=en_US.ISO-8859-1"}, false},
    {"LcAllShiftJisWinsOverUtf8Lang", {"LC_ALL=ja_JP.SJIS", "LANG=ja_JP.UTF-8"}, false},
    {"LcAllUtf8WinsOverShiftJisLang",
     {"LC_ALL=C.UTF-8", "LC_CTYPE=ja_JP.SJIS", "LANG=ja_JP.SJIS"},
     true},
    {"LcCtypeWinsOverLang", {"LC_CTYPE=en_US.ISO-8859-1", "LANG=ja_JP.UTF-8"}, false},
    {"EmptyLcAllIsSkipped", {"LC_ALL=", "LC_CTYPE=ja_JP.UTF-8", "LANG=ja_JP.SJIS"}, true},
    {"EmptyLcAllAndLcCtypeAreSkipped", {"LC_ALL=", "LC_CTYPE=", "LANG=ja_JP.SJIS"}, false},
    {"UtfWithoutEightIsNotUtf8", {"LANG=en_US.UTF-16"}, false},
};

class TerminalCharset : public testing::TestWithParam<CharsetCase> {};

// The prompt shows before anything is typed, and the whole screen of the
// dialogue, echo included, is in the locale's encoding.
TEST_P(TerminalCharset, ShowsDialogueInLocaleEncoding) {
  const CharsetCase& c = GetParam();
  auto encoded = [&](const std::string& utf8) { return c.utf8 ? utf8 : to_shift_jis(utf8); };
  TerminalChild child(program_argv({}), environment(c.settings));
  ASSERT_TRUE(child.read_until(encoded(kPrompt))) << "screen: " << child.screen();
  ASSERT_TRUE(child.type("12\r"));
  ASSERT_TRUE(child.read_until(encoded(kClosingText))) << "screen: " << child.screen();
  ASSERT_TRUE(child.type("\r"));
  EXPECT_TRUE(child.wait_for_exit());
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
  child.read_to_end();
  // The terminal echoes "12" behind the prompt and the final line end.
  std::string expected = kTwelveDialogue;
  expected.insert(expected_banner_and_prompt().size(), "12\n");
  expected += "\n";
  EXPECT_EQ(with_elapsed_zero(child.screen(), c.utf8), encoded(expected))
      << (c.utf8 ? std::string() : readable(child.screen()));
}

INSTANTIATE_TEST_SUITE_P(Locales, TerminalCharset, testing::ValuesIn(kCharsetCases),
                         [](const testing::TestParamInfo<CharsetCase>& param) {
                           return std::string(param.param.name);
                         });

// The wait tests run in a UTF-8 locale so the screen reads plainly.
const std::vector<std::string> kUtf8Locale = {"LANG=C.UTF-8"};

TEST(TerminalWait, LineEndAfterNumberDoesNotEndWait) {
  TerminalChild child(program_argv({}), environment(kUtf8Locale));
  ASSERT_TRUE(child.read_until(kPrompt));
  ASSERT_TRUE(child.type("12\r"));
  ASSERT_TRUE(child.read_until(kClosingText)) << "screen: " << child.screen();
  EXPECT_TRUE(child.still_running_after(kStillWaitingMs)) << "ended on the number's line end";
  // A key without a line end does not reach a program in line mode.
  ASSERT_TRUE(child.type("x"));
  EXPECT_TRUE(child.still_running_after(kStillWaitingMs)) << "ended on a key without Enter";
  ASSERT_TRUE(child.type("\r"));
  EXPECT_TRUE(child.wait_for_exit()) << "a new line did not end the wait";
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
}

TEST(TerminalWait, LineTypedAheadEndsWaitAtOnce) {
  TerminalChild child(program_argv({}), environment(kUtf8Locale));
  ASSERT_TRUE(child.read_until(kPrompt));
  ASSERT_TRUE(child.type("12\rx\r"));
  ASSERT_TRUE(child.read_until(kClosingLine)) << "screen: " << child.screen();
  EXPECT_TRUE(child.wait_for_exit()) << "the line typed ahead did not end the wait";
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
}

TEST(TerminalWait, EndOfInputAtPromptAnalysesZeroThenWaitsForLine) {
  TerminalChild child(program_argv({}), environment(kUtf8Locale));
  ASSERT_TRUE(child.read_until(kPrompt));
  ASSERT_TRUE(child.type("\x04"));  // Ctrl-D at the start of a line
  ASSERT_TRUE(child.read_until(kWaitLine + match(0, 0))) << "screen: " << child.screen();
  ASSERT_TRUE(child.read_until(summary(1) + kClosingText)) << "screen: " << child.screen();
  EXPECT_TRUE(child.still_running_after(kStillWaitingMs))
      << "the end of input at the prompt also ended the wait";
  ASSERT_TRUE(child.type("\r"));
  EXPECT_TRUE(child.wait_for_exit());
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
}

// At a terminal, output that cannot be written ends the run at once: the
// program does not wait for a number nobody was asked for.
TEST(TerminalWait, UnwritableOutputEndsRunWithoutWaiting) {
  for (const char* redirect : {">/dev/full", ">&-"}) {
    SCOPED_TRACE(redirect);
    const std::string command = std::string("exec \"$0\" ") + redirect;
    TerminalChild child({"/bin/sh", "-c", command, ZORKAM_PROGRAM}, environment(kUtf8Locale));
    ASSERT_TRUE(child.read_until("zorkam: write error: ")) << "screen: " << child.screen();
    EXPECT_TRUE(child.wait_for_exit()) << "still waiting for input";
    EXPECT_TRUE(child.exited_with(1)) << "status " << child.status();
  }
}

// ---------------------------------------------------------------------------
// A terminal on one side and a pipe on the other: standard output alone
// decides how the texts are written.

// `printf 12 | zorkam` at a terminal: the texts reach the screen in the
// locale's encoding, and the wait ends with the input.
TEST(MixedTerminal, OutputAtTerminalWithInputFromPipeIsShownInLocaleEncoding) {
  TerminalChild child({"/bin/sh", "-c", "printf '12\\n' | exec \"$0\"", ZORKAM_PROGRAM},
                      environment(kUtf8Locale));
  ASSERT_TRUE(child.read_until(kClosingText)) << "screen: " << child.screen();
  EXPECT_TRUE(child.wait_for_exit()) << "the wait did not end with the input";
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
  child.read_to_end();
  EXPECT_EQ(with_elapsed_zero(child.screen(), true), kTwelveDialogue);
}

// `zorkam | cat` at a terminal: the pipe gets Shift_JIS whatever the locale
// says, the prompt still reaches it before the number is typed, and the
// terminal's echo shows between.
TEST(MixedTerminal, OutputToPipeWithInputFromTerminalIsShiftJis) {
  TerminalChild child({"/bin/sh", "-c", "\"$0\" | cat", ZORKAM_PROGRAM}, environment(kUtf8Locale));
  ASSERT_TRUE(child.read_until(to_shift_jis(expected_banner_and_prompt())))
      << "screen: " << child.screen();
  ASSERT_TRUE(child.type("12\r"));
  ASSERT_TRUE(child.read_until(to_shift_jis(kClosingText))) << "screen: " << child.screen();
  ASSERT_TRUE(child.type("\r"));
  EXPECT_TRUE(child.wait_for_exit());
  EXPECT_TRUE(child.exited_with(0)) << "status " << child.status();
  child.read_to_end();
  // The terminal echoes "12" behind the prompt and the final line end.
  std::string expected = to_shift_jis(kTwelveDialogue) + "\n";
  expected.insert(to_shift_jis(expected_banner_and_prompt()).size(), "12\n");
  EXPECT_EQ(with_elapsed_zero(child.screen(), false), expected) << readable(child.screen());
}

// The program runs from a shell that reads one line after it, as an
// interactive shell would read the next command. The shell shows the
// program's exit status and then the line it read.
class TerminalShell : public testing::Test {
 protected:
  TerminalShell()
      : child_(
            {"/bin/sh", "-c", "\"$0\"; echo \"rc:$?\"; read x; echo \"left:[$x]\"", ZORKAM_PROGRAM},
            environment(kUtf8Locale)) {}

  // The line the shell read after the program, or "(none)".
  std::string line_left_for_shell() {
    if (!child_.read_until("left:[") || !child_.read_until("]\n")) return "(none)";
    std::string screen = child_.screen();
    std::size_t from = screen.rfind("left:[") + std::strlen("left:[");
    return screen.substr(from, screen.rfind("]\n") - from);
  }

  // With the closing text shown, the program still waits; the line typed
  // next ends the wait and is taken in whole, so only the line after it
  // reaches the shell.
  void expect_wait_takes_the_next_line_whole() {
    ASSERT_TRUE(child_.read_until(kClosingText)) << "screen: " << child_.screen();
    EXPECT_FALSE(child_.shows_within("rc:", kStillWaitingMs));
    ASSERT_TRUE(child_.type("abc\r"));
    ASSERT_TRUE(child_.read_until("rc:0\n")) << "screen: " << child_.screen();
    ASSERT_TRUE(child_.type("zz\r"));
    EXPECT_EQ(line_left_for_shell(), "zz");
    EXPECT_TRUE(child_.wait_for_exit());
  }

  TerminalChild child_;
};

TEST_F(TerminalShell, LineEndingWaitIsNotLeftForShell) {
  ASSERT_TRUE(child_.read_until(kPrompt));
  ASSERT_TRUE(child_.type("12\r"));
  expect_wait_takes_the_next_line_whole();
}

TEST_F(TerminalShell, WaitTakesOneTypedAheadLineAndLeavesTheNext) {
  ASSERT_TRUE(child_.read_until(kPrompt));
  ASSERT_TRUE(child_.type("12\rabc\rnext\r"));
  ASSERT_TRUE(child_.read_until(kClosingLine)) << "screen: " << child_.screen();
  ASSERT_TRUE(child_.read_until("rc:0")) << "screen: " << child_.screen();
  EXPECT_EQ(line_left_for_shell(), "next");
  EXPECT_TRUE(child_.wait_for_exit());
}

TEST_F(TerminalShell, WaitAfterEndOfInputTakesWholeLine) {
  ASSERT_TRUE(child_.read_until(kPrompt));
  ASSERT_TRUE(child_.type("\x04"));
  expect_wait_takes_the_next_line_whole();
}

}  // namespace
