// The console binding for Windows: the standard handles, GetConsoleMode to
// tell a console from files and pipes, UTF-16 at a console, text-mode line
// ends everywhere else, a disk file on standard input left just after what
// the run used, and GetTickCount64. It makes its Win32 calls through
// windows_calls (console/windows_calls.h), which tests replace.
//
// At a console the texts are written with WriteConsoleW, so that they read
// right whatever the console's code page, and the console is read as UTF-16
// one line per read. Files and pipes get the Shift_JIS bytes with each line
// end written as CR LF, as a text-mode stream writes it, and are read as
// bytes.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "console/console.h"
#include "console/standard_console.h"
#include "console/windows_calls.h"

const WindowsCalls kSystemCalls{GetStdHandle, GetConsoleMode,  WriteFile,    WriteConsoleW,
                                ReadFile,     ReadConsoleW,    GetLastError, GetTickCount64,
                                GetFileType,  SetFilePointerEx};

WindowsCalls windows_calls = kSystemCalls;

namespace {

// Engine bytes handled per call: to files and pipes a piece as large as the
// engine's output buffer, so that each of its writes takes one call (larger
// writes made a pipe under wine slower), and to a console a piece that it
// takes in one write. A console shows long runs of dots faster in larger
// writes; 16K units stay well below the size at which the consoles of
// Windows 7 and older refuse a write.
constexpr std::size_t kBytePiece = kConsoleBufferSize;
constexpr std::size_t kConsolePiece = 16 * 1024;
// UTF-16 units taken from the console per read.
constexpr DWORD kConsoleReadUnits = 1024;
// What a typed character outside ASCII reads as: neither white space nor a
// digit, so that the number's reading stops there as it would on any byte
// of its Shift_JIS or UTF-8 form. The page's line discipline hands the
// program the same byte (web/line_discipline.js, kForeignByte).
constexpr char kForeignCharacter = '\x80';
// Typed at the start of a line, it ends the console's input.
constexpr wchar_t kEndOfInputKey = 0x1A;  // Ctrl+Z

struct StandardHandle {
  HANDLE handle;
  bool is_console;  // else a file, a pipe, a device, or no handle at all
};

// The process's standard handles, looked at once when the console opens.
StandardHandle input;
StandardHandle output;
StandardHandle error;

StandardHandle standard_handle(DWORD which) {
  HANDLE handle = windows_calls.get_std_handle(which);
  DWORD mode = 0;
  const bool valid = handle != nullptr && handle != INVALID_HANDLE_VALUE;
  return StandardHandle{handle, valid && windows_calls.get_console_mode(handle, &mode) != 0};
}

// Names a Windows error with the errno of the same failure on POSIX systems,
// so that the report of a failed write reads the same: a reader that has
// gone is a broken pipe there too.
int errno_of(DWORD windows_error) {
  switch (windows_error) {
    case ERROR_BROKEN_PIPE:         // 109
    case ERROR_NO_DATA:             // 232, the pipe is being closed
    case ERROR_PIPE_NOT_CONNECTED:  // 233
      return EPIPE;
    case ERROR_DISK_FULL:  // 112
      return ENOSPC;
    case ERROR_INVALID_HANDLE:  // 6
      return EBADF;
    default:
      return EIO;
  }
}

std::ptrdiff_t fail_with_last_error() {
  errno = errno_of(windows_calls.get_last_error());
  return -1;
}

DWORD call_size(std::size_t size, std::size_t most) {
  return static_cast<DWORD>(std::min(size, most));
}

// Writes all `size` units at `units` with `write(units, count, &written)`,
// a WriteFile or WriteConsoleW call taking at most `most` units at a time.
// Returns false, errno set, on failure.
template <typename Unit, typename Write>
bool write_all_units(const Unit* units, std::size_t size, std::size_t most, Write write) {
  while (size > 0) {
    DWORD written = 0;
    if (write(units, call_size(size, most), &written) == 0) {
      fail_with_last_error();
      return false;
    }
    if (written == 0) {
      errno = EIO;
      return false;
    }
    units += written;
    size -= written;
  }
  return true;
}

bool write_file_fully(HANDLE handle, const char* bytes, std::size_t size) {
  return write_all_units(bytes, size, kBytePiece,
                         [handle](const char* at, DWORD count, DWORD* written) {
                           return windows_calls.write_file(handle, at, count, written, nullptr);
                         });
}

bool write_console_fully(HANDLE handle, const wchar_t* units, std::size_t size) {
  return write_all_units(units, size, kConsolePiece,
                         [handle](const wchar_t* at, DWORD count, DWORD* written) {
                           return windows_calls.write_console(handle, at, count, written, nullptr);
                         });
}

// Copies `bytes` to `out` with each "\n" as "\r\n"; `out` has room for
// twice `size`. Returns the size of the copy.
std::size_t with_text_line_ends(const char* bytes, std::size_t size, char* out) {
  char* const start = out;
  for (const char* const end = bytes + size; bytes < end;) {
    const void* found = std::memchr(bytes, '\n', static_cast<std::size_t>(end - bytes));
    const char* line_end = found != nullptr ? static_cast<const char*>(found) : end;
    const std::size_t length = static_cast<std::size_t>(line_end - bytes);
    std::memcpy(out, bytes, length);
    out += length;
    bytes = line_end;
    if (bytes == end) break;
    *out++ = '\r';
    *out++ = '\n';
    ++bytes;
  }
  return static_cast<std::size_t>(out - start);
}

// How many of the first `size` bytes of UTF-8 `bytes` (of `available` in
// all) end on a whole character, so that none is split between writes.
std::size_t whole_characters(const char* bytes, std::size_t size, std::size_t available) {
  if (size == available) return size;
  std::size_t end = size;
  while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) --end;
  return end > 0 ? end : size;
}

// Writes a piece of the engine's bytes as a text-mode stream would, to a
// file or pipe. Returns how many of the engine's bytes went out, or -1.
std::ptrdiff_t write_bytes(HANDLE handle, const char* bytes, std::size_t size) {
  static char expanded[2 * kBytePiece];
  const std::size_t taken = std::min(size, kBytePiece);
  const std::size_t length = with_text_line_ends(bytes, taken, expanded);
  if (!write_file_fully(handle, expanded, length)) return -1;
  return static_cast<std::ptrdiff_t>(taken);
}

// Writes a piece of the engine's UTF-8 bytes to a console as UTF-16. Returns
// how many of the engine's bytes went out, or -1.
std::ptrdiff_t write_console(HANDLE handle, const char* bytes, std::size_t size) {
  static char expanded[2 * kConsolePiece];
  static wchar_t units[2 * kConsolePiece];
  const std::size_t taken = whole_characters(bytes, std::min(size, kConsolePiece), size);
  const std::size_t length = with_text_line_ends(bytes, taken, expanded);
  const int converted = MultiByteToWideChar(CP_UTF8, 0, expanded, static_cast<int>(length), units,
                                            static_cast<int>(2 * kConsolePiece));
  if (length > 0 && converted <= 0) return fail_with_last_error();
  if (!write_console_fully(handle, units, static_cast<std::size_t>(converted))) return -1;
  return static_cast<std::ptrdiff_t>(taken);
}

std::ptrdiff_t write_to(const StandardHandle& to, const char* bytes, std::size_t size) {
  if (to.is_console) return write_console(to.handle, bytes, size);
  return write_bytes(to.handle, bytes, size);
}

std::ptrdiff_t write_standard_output(void* /*context*/, const char* bytes, std::size_t size) {
  return write_to(output, bytes, size);
}

std::ptrdiff_t write_standard_error(void* /*context*/, const char* bytes, std::size_t size) {
  return write_to(error, bytes, size);
}

// Runs of one character, refilled only when another character is asked for.
const char* byte_run_of(char c) {
  static char run[kBytePiece];
  if (run[0] != c) std::memset(run, c, sizeof run);
  return run;
}

const wchar_t* console_run_of(char c) {
  static wchar_t run[kConsolePiece];
  const auto unit = static_cast<wchar_t>(static_cast<unsigned char>(c));
  if (run[0] != unit) std::fill(run, run + kConsolePiece, unit);
  return run;
}

// A run of an ASCII character needs no conversion: it goes out straight from
// a prepared run, in the largest writes the output takes.
std::int64_t write_repeated_output(void* /*context*/, char c, std::uint64_t count) {
  const std::size_t most = output.is_console ? kConsolePiece : kBytePiece;
  const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(count, most));
  // Line ends are text, each written as CR LF.
  if (c == '\n') return write_to(output, byte_run_of(c), size);
  if (output.is_console) {
    if (!write_console_fully(output.handle, console_run_of(c), size)) return -1;
  } else if (!write_file_fully(output.handle, byte_run_of(c), size)) {
    return -1;
  }
  return static_cast<std::int64_t>(size);
}

char byte_of(wchar_t unit) { return unit < 0x80 ? static_cast<char>(unit) : kForeignCharacter; }

// Reads one whole line from the console, however long. A line that fits in
// `size` bytes is kept whole. Of a longer one the first `size` - 1
// characters are kept, and its line end after them, as a POSIX terminal in
// line mode keeps an over-long line: the rest is dropped, but the Enter
// still ends the line, and the next line cannot join it. A line that starts
// with Ctrl+Z is the end of input.
std::ptrdiff_t read_console_line(HANDLE handle, char* buffer, std::size_t size) {
  wchar_t units[kConsoleReadUnits];
  std::size_t kept = 0;
  bool ended = false;
  bool filled = false;
  wchar_t last = 0;
  for (bool first = true;; first = false) {
    DWORD got = 0;
    if (windows_calls.read_console(handle, units, kConsoleReadUnits, &got, nullptr) == 0) {
      if (first) return fail_with_last_error();
      break;
    }
    if (first) ended = got == 0 || units[0] == kEndOfInputKey;
    if (got == 0) break;
    for (DWORD i = 0; i < got && kept < size; ++i) buffer[kept++] = byte_of(units[i]);
    filled = filled || kept == size;
    last = units[got - 1];
    // A read in line mode returns at a line end, or with its buffer full.
    if (last == L'\n' || got < kConsoleReadUnits) break;
  }
  if (ended) return 0;
  // A line that fills the buffer ends in its line end, which takes the place
  // of the last character kept when the line is longer.
  if (filled && size > 0 && last == L'\n') buffer[size - 1] = '\n';
  return static_cast<std::ptrdiff_t>(kept);
}

std::ptrdiff_t read_bytes(HANDLE handle, char* buffer, std::size_t size) {
  DWORD got = 0;
  if (windows_calls.read_file(handle, buffer, call_size(size, kBytePiece), &got, nullptr) != 0) {
    return static_cast<std::ptrdiff_t>(got);
  }
  // The writer of a pipe has closed it: that is the pipe's end.
  if (windows_calls.get_last_error() == ERROR_BROKEN_PIPE) return 0;
  return fail_with_last_error();
}

std::ptrdiff_t read_standard_input(void* /*context*/, char* buffer, std::size_t size) {
  if (input.is_console) return read_console_line(input.handle, buffer, size);
  return read_bytes(input.handle, buffer, size);
}

bool is_disk_file(const StandardHandle& handle) {
  const bool valid = handle.handle != nullptr && handle.handle != INVALID_HANDLE_VALUE;
  return valid && !handle.is_console &&
         windows_calls.get_file_type(handle.handle) == FILE_TYPE_DISK;
}

// The next byte of a file, or -1 at its end or when it cannot be read.
int read_next_byte(HANDLE handle) {
  char next = '\0';
  DWORD got = 0;
  if (windows_calls.read_file(handle, &next, 1, &got, nullptr) == 0 || got == 0) return -1;
  return static_cast<unsigned char>(next);
}

// A disk file's pointer is shared with whoever reads it next, such as the
// next command of a batch file that redirects them both from the same file:
// it is put back just after what the run used. A text-mode stream reads a
// CR LF as one line end, so when the final wait took the CR of one, its LF
// goes with it, also when the CR ended the last read and the LF is still in
// the file.
void give_back_to_file(void* /*context*/, const char* read, std::size_t size, std::size_t used) {
  std::size_t left = size - used;  // read, but not used
  if (used > 0 && read[used - 1] == '\r') {
    if (left > 0 && read[used] == '\n') {
      --left;
    } else if (left == 0) {
      const int next = read_next_byte(input.handle);
      if (next != -1 && next != '\n') left = 1;
    }
  }
  if (left == 0) return;
  LARGE_INTEGER back{};
  back.QuadPart = -static_cast<LONGLONG>(left);
  windows_calls.set_file_pointer(input.handle, back, nullptr, FILE_CURRENT);
}

// The tick count in milliseconds, 64 bits wide: a 32-bit one wraps every
// 49.7 days and would make a run across the wrap negative. GetTickCount64
// has no failure to report, so this clock is always read.
std::int64_t monotonic_seconds(void* /*context*/) {
  return static_cast<std::int64_t>(windows_calls.get_tick_count() / 1000);
}

}  // namespace

void console_open_standard() {
  input = standard_handle(STD_INPUT_HANDLE);
  output = standard_handle(STD_OUTPUT_HANDLE);
  error = standard_handle(STD_ERROR_HANDLE);
  const ConsoleIo io{read_standard_input,
                     is_disk_file(input) ? give_back_to_file : nullptr,
                     write_standard_output,
                     write_repeated_output,
                     write_standard_error,
                     monotonic_seconds,
                     nullptr};
  // A console shows UTF-16, which the engine's UTF-8 texts convert to.
  const TextEncoding encoding = output.is_console ? TextEncoding::utf8 : TextEncoding::shift_jis;
  console_open(io, ConsoleMode{output.is_console, encoding});
}
