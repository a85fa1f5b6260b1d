// The Windows binding under fake Win32 calls: short writes and writes of
// nothing to files, pipes and consoles, each failure code it names, the
// console's reading of over-long lines, a disk file shared with the next
// command and the tick count across its 32-bit wrap.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/standard_console.h"
#include "console/windows_calls.h"
#include "dialogue/dialogue_texts.h"
#include "search/sweep_texts.h"
#include "tests/support/expected_texts.h"
#include "tests/support/text_conversion.h"

namespace {

// One standard handle as the fake system sees it; its address is the handle
// the binding gets.
struct FakeHandle {
  bool is_console = false;
  DWORD most_per_write = 1 << 20;  // units one write takes
  bool writes_nothing = false;     // every write succeeds with 0 written
  DWORD write_error = 0;           // when not 0, every write fails with it
  std::string bytes;               // what WriteFile wrote
  std::wstring units;              // what WriteConsoleW wrote
  // The lines a console hands out, each at most what a read asks for and
  // never more than one line per read.
  std::deque<std::wstring> console_lines;
  // What ReadFile reads, from `file_pointer` on, and what GetFileType says.
  std::string file;
  std::size_t file_pointer = 0;
  DWORD file_type = FILE_TYPE_PIPE;
};

struct FakeSystem {
  FakeHandle input;
  FakeHandle output;
  FakeHandle error;
  DWORD last_error = 0;
  std::deque<ULONGLONG> ticks;  // handed out one a call; 0 once used up
};

FakeSystem* fake = nullptr;

FakeHandle* fake_handle(HANDLE handle) { return static_cast<FakeHandle*>(handle); }

HANDLE WINAPI fake_get_std_handle(DWORD which) {
  if (which == STD_INPUT_HANDLE) return &fake->input;
  if (which == STD_OUTPUT_HANDLE) return &fake->output;
  return &fake->error;
}

BOOL WINAPI fake_get_console_mode(HANDLE handle, LPDWORD mode) {
  *mode = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  return fake_handle(handle)->is_console ? TRUE : FALSE;
}

// Takes at most the handle's share of `count` units at `from` into `to`.
template <typename Unit, typename Units>
BOOL fake_write(FakeHandle* handle, Units* to, const void* from, DWORD count, LPDWORD written) {
  *written = 0;
  if (handle->write_error != 0) {
    fake->last_error = handle->write_error;
    return FALSE;
  }
  if (!handle->writes_nothing) *written = std::min(count, handle->most_per_write);
  to->append(static_cast<const Unit*>(from), *written);
  return TRUE;
}

BOOL WINAPI fake_write_file(HANDLE handle, LPCVOID bytes, DWORD count, LPDWORD written,
                            LPOVERLAPPED /*overlapped*/) {
  FakeHandle* to = fake_handle(handle);
  return fake_write<char>(to, &to->bytes, bytes, count, written);
}

BOOL WINAPI fake_write_console(HANDLE handle, const VOID* units, DWORD count, LPDWORD written,
                               LPVOID /*reserved*/) {
  FakeHandle* to = fake_handle(handle);
  return fake_write<wchar_t>(to, &to->units, units, count, written);
}

BOOL WINAPI fake_read_file(HANDLE handle, LPVOID bytes, DWORD count, LPDWORD got,
                           LPOVERLAPPED /*overlapped*/) {
  FakeHandle* from = fake_handle(handle);
  const std::size_t left = from->file.size() - std::min(from->file_pointer, from->file.size());
  *got = static_cast<DWORD>(std::min<std::size_t>(count, left));
  from->file.copy(static_cast<char*>(bytes), *got, from->file_pointer);
  from->file_pointer += *got;
  return TRUE;
}

BOOL WINAPI fake_read_console(HANDLE handle, LPVOID units, DWORD count, LPDWORD got,
                              LPVOID /*control*/) {
  std::deque<std::wstring>& lines = fake_handle(handle)->console_lines;
  *got = 0;
  if (lines.empty()) return TRUE;
  std::wstring& line = lines.front();
  *got = std::min(count, static_cast<DWORD>(line.size()));
  std::copy_n(line.begin(), *got, static_cast<wchar_t*>(units));
  line.erase(0, *got);
  if (line.empty()) lines.pop_front();
  return TRUE;
}

DWORD WINAPI fake_get_last_error() { return fake->last_error; }

ULONGLONG WINAPI fake_get_tick_count() {
  if (fake->ticks.empty()) return 0;
  const ULONGLONG now = fake->ticks.front();
  fake->ticks.pop_front();
  return now;
}

DWORD WINAPI fake_get_file_type(HANDLE handle) { return fake_handle(handle)->file_type; }

// Moves only as the binding does: back from the current place.
BOOL WINAPI fake_set_file_pointer(HANDLE handle, LARGE_INTEGER distance, PLARGE_INTEGER position,
                                  DWORD method) {
  FakeHandle* file = fake_handle(handle);
  const auto back = static_cast<std::size_t>(-distance.QuadPart);
  if (method != FILE_CURRENT || distance.QuadPart > 0 || back > file->file_pointer ||
      position != nullptr) {
    fake->last_error = ERROR_INVALID_PARAMETER;
    return FALSE;
  }
  file->file_pointer -= back;
  return TRUE;
}

constexpr WindowsCalls kFakeCalls{fake_get_std_handle,  fake_get_console_mode, fake_write_file,
                                  fake_write_console,   fake_read_file,        fake_read_console,
                                  fake_get_last_error,  fake_get_tick_count,   fake_get_file_type,
                                  fake_set_file_pointer};

std::wstring utf16_of(const std::string& utf8) {
  std::wstring units(utf8.size(), L'\0');
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       units.data(), static_cast<int>(units.size()));
  units.resize(static_cast<std::size_t>(std::max(size, 0)));
  return units;
}

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class WindowsConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    fake = &system_;
    windows_calls = kFakeCalls;
  }
  void TearDown() override {
    windows_calls = kSystemCalls;
    fake = nullptr;
  }

  // Opens the console on the fake handles as they are set up by then.
  static void open() { console_open_standard(); }

  FakeSystem system_;
};

// Tests of writing follow.

enum class Output { kFile, kPipe, kConsole };

const char* name_of(Output output) {
  switch (output) {
    case Output::kFile:
      return "file";
    case Output::kPipe:
      return "pipe";
    case Output::kConsole:
      return "console";
  }
  return "?";
}

struct ShortWriteCase {
  Output output;
  DWORD most_per_write;
};

void PrintTo(const ShortWriteCase& c, std::ostream* out) {
  *out << name_of(c.output) << ", " << c.most_per_write << " a write";
}

class ShortWriteTest : public WindowsConsoleTest,
                       public testing::WithParamInterface<ShortWriteCase> {};

// A text, a filled text, a run of dots and a run of line ends, each
// written in as many pieces as the output takes: every unit arrives once,
// in order, as if the output had taken it all in one write.
TEST_P(ShortWriteTest, EveryUnitArrivesOnceInOrder) {
  const ShortWriteCase& c = GetParam();
  system_.output.is_console = c.output == Output::kConsole;
  system_.output.most_per_write = c.most_per_write;
  open();
  console_write(kPrompt);
  console_write(kMatchLine, 2, 6);
  console_write_repeated(kProgressDot, 3000);
  console_write_repeated('\n', 3);
  console_write(kClosingText);
  ASSERT_TRUE(console_close());

  const std::string expected =
      with_crlf(expected_text("prompt") + expected_text("match_line", {2, 6}) +
                std::string(3000, '.') + "\n\n\n" + expected_text("closing_text"));
  if (c.output == Output::kConsole) {
    EXPECT_EQ(system_.output.units, utf16_of(expected));
    EXPECT_TRUE(system_.output.bytes.empty());
  } else {
    EXPECT_EQ(system_.output.bytes, to_shift_jis(expected));
    EXPECT_TRUE(system_.output.units.empty());
  }
  EXPECT_TRUE(system_.error.bytes.empty());
}

// One unit a write splits every two-byte character and every CR LF; three
// split them at odd places.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ShortWriteTest,
    testing::Values(ShortWriteCase{Output::kFile, 1}, ShortWriteCase{Output::kFile, 3},
                    ShortWriteCase{Output::kPipe, 1}, ShortWriteCase{Output::kPipe, 3},
                    ShortWriteCase{Output::kConsole, 1}, ShortWriteCase{Output::kConsole, 3}),
    [](const testing::TestParamInfo<ShortWriteCase>& param_info) {
      return std::string(name_of(param_info.param.output)) + "_" +
             std::to_string(param_info.param.most_per_write);
    });

std::string report_of(const char* words) {
  return std::string("zorkam: write error: ") + words + "\r\n";
}

struct WriteFailureCase {
  const char* name;
  Output output;
  DWORD error;  // 0: the write succeeds, with nothing written
  const char* words;
};

void PrintTo(const WriteFailureCase& c, std::ostream* out) { *out << c.name; }

class WriteFailureTest : public WindowsConsoleTest,
                         public testing::WithParamInterface<WriteFailureCase> {};

// A failed write fails the run, and the report on standard error names the
// failure in the words of the same failure on POSIX systems.
TEST_P(WriteFailureTest, ReportsTheFailureInPosixWords) {
  const WriteFailureCase& c = GetParam();
  system_.output.is_console = c.output == Output::kConsole;
  system_.output.write_error = c.error;
  system_.output.writes_nothing = c.error == 0;
  open();
  console_write(kBanner);
  console_write_repeated(kProgressDot, 100);
  EXPECT_TRUE(console_has_failed() || c.output != Output::kConsole);
  EXPECT_FALSE(console_close());
  EXPECT_EQ(system_.error.bytes, report_of(c.words));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, WriteFailureTest,
    testing::Values(
        WriteFailureCase{"broken_pipe", Output::kPipe, ERROR_BROKEN_PIPE, "Broken pipe"},
        WriteFailureCase{"pipe_being_closed", Output::kPipe, ERROR_NO_DATA, "Broken pipe"},
        WriteFailureCase{"pipe_not_connected", Output::kPipe, ERROR_PIPE_NOT_CONNECTED,
                         "Broken pipe"},
        WriteFailureCase{"disk_full", Output::kFile, ERROR_DISK_FULL, "No space left on device"},
        WriteFailureCase{"invalid_handle", Output::kFile, ERROR_INVALID_HANDLE,
                         "Bad file descriptor"},
        WriteFailureCase{"console_invalid_handle", Output::kConsole, ERROR_INVALID_HANDLE,
                         "Bad file descriptor"},
        WriteFailureCase{"console_broken_pipe", Output::kConsole, ERROR_BROKEN_PIPE, "Broken pipe"},
        // A code without a POSIX name of its own reads as an I/O error.
        WriteFailureCase{"access_denied", Output::kFile, ERROR_ACCESS_DENIED, "Input/output error"},
        WriteFailureCase{"console_access_denied", Output::kConsole, ERROR_ACCESS_DENIED,
                         "Input/output error"},
        // A write that succeeds without taking anything would be retried
        // for ever: it is a failure too.
        WriteFailureCase{"file_takes_nothing", Output::kFile, 0, "Input/output error"},
        WriteFailureCase{"pipe_takes_nothing", Output::kPipe, 0, "Input/output error"},
        WriteFailureCase{"console_takes_nothing", Output::kConsole, 0, "Input/output error"}),
    [](const testing::TestParamInfo<WriteFailureCase>& param_info) {
      return param_info.param.name;
    });

// Tests of reading the console follow.

struct LongLineCase {
  const char* name;
  std::wstring line;  // without its line end
  std::int32_t number;
};

void PrintTo(const LongLineCase& c, std::ostream* out) { *out << c.name; }

class LongLineTest : public WindowsConsoleTest, public testing::WithParamInterface<LongLineCase> {};

// A typed line is taken up to its 4095th character and ends at its Enter,
// however long it is: the line typed after it stays in the console for the
// final wait, and never joins the number.
TEST_P(LongLineTest, EndsAtItsLineEnd) {
  const LongLineCase& c = GetParam();
  system_.input.is_console = true;
  system_.input.console_lines = {c.line + L"\r\n", L"7\r\n"};
  open();
  EXPECT_EQ(console_read_number(), c.number);
  ASSERT_EQ(system_.input.console_lines.size(), 1U);
  EXPECT_EQ(system_.input.console_lines.front(), L"7\r\n");
  console_drop_read_ahead();
  console_wait_for_line();
  EXPECT_TRUE(system_.input.console_lines.empty());
}

std::wstring zeros(std::size_t count) { return std::wstring(count, L'0'); }

INSTANTIATE_TEST_SUITE_P(Lines, LongLineTest,
                         testing::Values(
                             // With its CR LF the line fills the 4096 bytes exactly.
                             LongLineCase{"whole_in_one_piece", zeros(4093) + L"7", 7},
                             // The 4095th character is kept, its CR gives way to the LF.
                             LongLineCase{"last_character_kept", zeros(4094) + L"7", 7},
                             LongLineCase{"seven_past_the_cut", zeros(4095) + L"7", 0},
                             LongLineCase{"digits_4096", zeros(4096), 0},
                             LongLineCase{"digits_5000", zeros(5000), 0},
                             LongLineCase{"digits_10000", zeros(10000), 0},
                             LongLineCase{"seven_far_past_the_cut", zeros(9999) + L"7", 0},
                             // The end of input takes its whole line with it.
                             LongLineCase{"end_of_input_key", L"\x1A" + zeros(5000) + L"7", 0}),
                         [](const testing::TestParamInfo<LongLineCase>& param_info) {
                           return param_info.param.name;
                         });

// Tests of a file on standard input follow.

struct SharedInputCase {
  const char* name;
  DWORD file_type;
  std::string file;
  std::int32_t number;
  std::string left;  // what the next reader of the file finds
};

void PrintTo(const SharedInputCase& c, std::ostream* out) { *out << c.name; }

class SharedInputTest : public WindowsConsoleTest,
                        public testing::WithParamInterface<SharedInputCase> {};

// A disk file that the next command reads on from keeps for it what
// follows the number's line and the one character of the wait, a CR LF
// counting as one; a pipe's read ahead is dropped, as ever.
TEST_P(SharedInputTest, NextReaderStartsAfterWhatTheRunUsed) {
  const SharedInputCase& c = GetParam();
  system_.input.file_type = c.file_type;
  system_.input.file = c.file;
  open();
  EXPECT_EQ(console_read_number(), c.number);
  console_drop_read_ahead();
  console_wait_for_line();
  EXPECT_EQ(system_.input.file.substr(system_.input.file_pointer), c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SharedInputTest,
    testing::Values(
        SharedInputCase{"crlf_lines", FILE_TYPE_DISK, "12\r\n\r\n7\r\n\r\n", 12, "7\r\n\r\n"},
        SharedInputCase{"lf_lines", FILE_TYPE_DISK, "12\n\n7\n\n", 12, "7\n\n"},
        SharedInputCase{"one_character_after_the_line", FILE_TYPE_DISK, "15 and more\r\nabc\r\n",
                        15, "bc\r\n"},
        SharedInputCase{"lone_cr_is_one_character", FILE_TYPE_DISK, "12\r\n\r7\r\n", 12, "7\r\n"},
        // The wait's CR is the last byte of a read of 4096: its LF is still
        // in the file.
        SharedInputCase{"crlf_split_between_reads", FILE_TYPE_DISK,
                        "12" + std::string(4092, ' ') + "\n\r\n7\r\n", 12, "7\r\n"},
        SharedInputCase{"lone_cr_at_the_end_of_a_read", FILE_TYPE_DISK,
                        "12" + std::string(4092, ' ') + "\n\r7\r\n", 12, "7\r\n"},
        SharedInputCase{"file_ends_after_the_number", FILE_TYPE_DISK, "12\r\n", 12, ""},
        SharedInputCase{"pipe", FILE_TYPE_PIPE, "12\r\n\r\n7\r\n\r\n", 12, ""}),
    [](const testing::TestParamInfo<SharedInputCase>& param_info) {
      return param_info.param.name;
    });

// Tests of the clock follow.

// GetTickCount64 passes 2^32 ms after 49.7 days of uptime; a run across
// that point is as long as any other.
TEST_F(WindowsConsoleTest, TickCountIsReadWhole) {
  system_.ticks = {4294967000, 4294968500};
  open();
  const std::int64_t start = console_clock_seconds();
  const std::int64_t end = console_clock_seconds();
  EXPECT_EQ(start, 4294967);
  EXPECT_EQ(end - start, 1);
}

}  // namespace
