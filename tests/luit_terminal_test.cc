// The built program at terminals whose character set is not UTF-8, as their
// users see it: through luit, a converter that stands between a UTF-8
// terminal and a program, turning what the program writes in the given
// encoding into UTF-8 and what is typed into that encoding. The screen read
// here is UTF-8; a program that writes any other encoding than the one luit
// converts from shows garbage, and the compare of the whole screen fails.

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
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/expected_texts.h"

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a sanitizer or emulated build to start and finish a small
// dialogue; reached only by a run that fails.
constexpr std::chrono::seconds kTimeout{10};

const std::string kPrompt = expected_text("prompt");
const std::string kClosingText = expected_text("closing_text");
const std::string kElapsedZero = expected_text("elapsed_line", {0});

// The screen of the dialogue for 12: the terminal echoes the typed "12" and
// the final Enter; the shell that ran the program then shows its status.
std::string twelve_screen() {
  std::string screen = expected_dialogue_around(expected_text("match_line", {2, 6}) +
                                                expected_text("match_line", {3, 4}) + kElapsedZero +
                                                expected_text("summary", {2}));
  screen.insert(expected_banner_and_prompt().size(), "12\n");
  return screen + "\nstatus 0\n";
}

// The program reads a real clock, and a second can end during even a tiny
// analysis: the screen with its elapsed-time line showing 0 where it shows 1.
std::string with_elapsed_zero(std::string screen) {
  const std::string one = expected_text("elapsed_line", {1});
  const std::size_t at = screen.find(one);
  if (at != std::string::npos) screen.replace(at, one.size(), kElapsedZero);
  return screen;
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

std::vector<char*> c_strings(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// luit on a pseudo-terminal of its own, running `script` under /bin/sh with
// the program as "$0", in exactly the environment `settings` make. luit
// itself runs in a UTF-8 locale that exists everywhere, so that it has no
// warning to show. The destructor kills luit if it still runs; its own
// pseudo-terminal then hangs up on the program.
class LuitTerminal {
 public:
  LuitTerminal(const char* encoding, const std::string& script,
               const std::vector<std::string>& settings) {
    std::vector<std::string> argv = {
        ZORKAM_LUIT, "-encoding",          encoding,   "--", "/usr/bin/env",
        "-i",        "PATH=/usr/bin:/bin", "TERM=dumb"};
    argv.insert(argv.end(), settings.begin(), settings.end());
    argv.insert(argv.end(), {"/bin/sh", "-c", script, ZORKAM_PROGRAM});
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=dumb", "LANG=C.UTF-8"};
    std::vector<char*> c_argv = c_strings(argv), c_env = c_strings(env);
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      execve(c_argv[0], c_argv.data(), c_env.data());
      _exit(127);
    }
    if (pid_ < 0) ADD_FAILURE() << "forkpty: " << std::strerror(errno);
  }
  LuitTerminal(const LuitTerminal&) = delete;
  LuitTerminal& operator=(const LuitTerminal&) = delete;
  ~LuitTerminal() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads the screen until it shows `needle` at `from` or later, or the
  // time is up.
  bool read_until(const std::string& needle, std::size_t from = 0) {
    const Clock::time_point deadline = Clock::now() + kTimeout;
    while (screen().find(needle, from) == std::string::npos) {
      if (!read_some(deadline)) return false;
    }
    return true;
  }

  // Keys as a terminal sends them; the Enter key is "\r".
  bool type(const std::string& keys) {
    for (std::size_t done = 0; done < keys.size();) {
      const ssize_t n = write(master_, keys.data() + done, keys.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  bool wait_for_exit() {
    const Clock::time_point deadline = Clock::now() + kTimeout;
    while (waitpid(pid_, nullptr, WNOHANG) != pid_) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reaped_ = true;
    return true;
  }

  std::string screen() const { return without_carriage_returns(raw_); }

 private:
  // Appends what the terminal gives before `deadline`; false at its end or
  // when the time is up.
  bool read_some(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{master_, POLLIN, 0};
    const int polled = poll(&ready, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (polled < 0 && errno == EINTR) return true;
    if (polled <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    raw_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int master_ = -1;
  bool reaped_ = false;
  std::string raw_;
};

struct LuitCase {
  const char* name;
  std::vector<std::string> settings;  // the program's locale variables
  const char* encoding;               // what luit converts from
  const char* script;                 // runs the program, "$0", then shows its status
};

void PrintTo(const LuitCase& c, std::ostream* out) { *out << c.name; }

constexpr const char* kAtTerminal = "\"$0\"; echo \"status $?\"";
constexpr const char* kIntoPipe = "\"$0\" | cat; echo \"status $?\"";

const LuitCase kLuitCases[] = {
    {"EucJpLocale", {"LANG=ja_JP.eucJP"}, "EUC-JP", kAtTerminal},
    {"PlainJaJpIsEucJp", {"LANG=ja_JP"}, "EUC-JP", kAtTerminal},
    {"EucJpLcCtypeOverUtf8Lang",
     {"LC_CTYPE=ja_JP.EUC-JP", "LANG=ja_JP.UTF-8"},
     "EUC-JP",
     kAtTerminal},
    // Other locales as before.
    {"Utf8Locale", {"LANG=ja_JP.UTF-8"}, "UTF-8", kAtTerminal},
    {"ShiftJisLocale", {"LANG=ja_JP.SJIS"}, "SJIS", kAtTerminal},
    // A pipe gets Shift_JIS whatever the locale: luit shows it right only
    // from Shift_JIS.
    {"PipeUnderEucJpLocaleIsShiftJis", {"LANG=ja_JP.eucJP"}, "SJIS", kIntoPipe},
};

class LuitTerminalTest : public testing::TestWithParam<LuitCase> {
 protected:
  void SetUp() override {
    if (std::strlen(ZORKAM_LUIT) == 0) {
      GTEST_SKIP() << "luit was not found when the build was configured: install it "
                      "(Debian: x11-utils, with xfonts-encodings for its JIS X 0208 table)";
    }
  }
};

// The whole dialogue for 12 reads right, the typed number echoed: the
// prompt shows before anything is typed, the final wait takes its line.
TEST_P(LuitTerminalTest, DialogueReadsRight) {
  const LuitCase& c = GetParam();
  LuitTerminal terminal(c.encoding, c.script, c.settings);
  ASSERT_TRUE(terminal.read_until(kPrompt))
      << "screen: " << terminal.screen()
      << "\n(without xfonts-encodings, luit turns EUC-JP into ASCII garbage)";
  ASSERT_TRUE(terminal.type("12\r"));
  ASSERT_TRUE(terminal.read_until(kClosingText)) << "screen: " << terminal.screen();
  ASSERT_TRUE(terminal.type("\r"));
  // The status comes after the echo of the last Enter: once it shows, the
  // screen is whole.
  ASSERT_TRUE(terminal.read_until("status ")) << "screen: " << terminal.screen();
  ASSERT_TRUE(terminal.read_until("\n", terminal.screen().rfind("status "))) << terminal.screen();
  EXPECT_TRUE(terminal.wait_for_exit()) << "luit did not end with the program";
  EXPECT_EQ(with_elapsed_zero(terminal.screen()), twelve_screen());
}

INSTANTIATE_TEST_SUITE_P(Locales, LuitTerminalTest, testing::ValuesIn(kLuitCases),
                         [](const testing::TestParamInfo<LuitCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
