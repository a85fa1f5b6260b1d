// A console that the fuzzers point at memory, steered by the first bytes of
// each fuzz input: how input is handed out read by read, where an end of
// input falls, whether the input takes back what the run leaves, which writes are short,
// interrupted or failing, and how far the clock moves during a sweep.

#ifndef ZORKAM_FUZZ_SCRIPTED_CONSOLE_H_
#define ZORKAM_FUZZ_SCRIPTED_CONSOLE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_text.h"
#include "tests/support/console_fake.h"

// What the header of a fuzz input asks for. The header is the first
// kScriptHeaderSize bytes (missing bytes count as 0); the rest is the input.
//   byte 0: bit 0 the input gives back what the run leaves, as a regular
//           file does, bit 1 immediate output, bit 2 verbose mode,
//           bit 3 the end of input is a failing read, bit 4 every call first
//           fails with EINTR, bit 5 a read hands out at most one line,
//           bits 6-7 seconds the clock moves during a sweep
//   byte 1: most bytes per read (0: no limit)
//   byte 2: most bytes per write (0: no limit)
//   byte 3: 0, or writes fail once byte 3 - 1 writes went through
//   bytes 4-5: big endian k; an end of input falls after k - 1 bytes of
//           the input (0: none)
//   byte 6: the texts' encoding, by its value modulo 3: Shift_JIS, UTF-8,
//           EUC-JP
inline constexpr std::size_t kScriptHeaderSize = 7;

struct FuzzScript {
  TextEncoding encoding;
  bool immediate;
  bool verbose;
  bool end_as_read_error;
  bool interrupt_calls;
  bool line_per_read;
  bool gives_back;
  int clock_step;
  std::size_t most_bytes_per_read;   // 0: no limit
  std::size_t most_bytes_per_write;  // 0: no limit
  bool writes_fail;
  std::size_t writes_before_failure;
  std::size_t input_break;  // where one end of input falls; npos for none
  std::string_view input;

  // The input up to the first end of input: all that a reading can see
  // before the end stops it.
  std::string_view before_first_end() const { return input.substr(0, input_break); }
};

FuzzScript decode_script(const std::uint8_t* data, std::size_t size);

struct ScriptedRead {
  std::size_t output_size;       // bytes of output written before the call
  std::size_t delivered_before;  // input bytes handed out before the call
  bool ended;                    // the call reported an end of input
  bool after_failed_write;       // a write had already failed
};

// One call that handed input back (ConsoleIo::give_back_input).
struct ScriptedGiveBack {
  std::string read;              // the bytes the console named as its last read
  std::size_t used;              // of which it used this many
  std::size_t delivered_before;  // input bytes handed out before the call
};

// The shared fake (tests/support/console_fake.h) with input, faults and clock as
// its script says.
struct ScriptedConsole : ConsoleFake {
  explicit ScriptedConsole(const FuzzScript& chosen);

  FuzzScript script;
  std::size_t delivered = 0;  // bytes of script.input handed out so far
  bool break_passed = false;
  std::vector<ScriptedRead> reads;  // every call that was not interrupted
  std::vector<ScriptedGiveBack> give_backs;
};

// Points the process-wide console at `console`, in the mode its script
// chooses.
void open_scripted_console(ScriptedConsole* console);

#endif  // ZORKAM_FUZZ_SCRIPTED_CONSOLE_H_
