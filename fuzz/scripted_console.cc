/*
 * Turns a fuzz input into a script and plays it back through the console's callbacks.
 * decode_script splits the raw bytes into settings and input, the ScriptedConsole constructor
 * passes the fault and clock settings to the shared fake, and open_scripted_console installs the
 * callbacks. Each read that is not interrupted is then logged with the output size at that moment,
 * so a fuzzer can check order as well as content.
 */
#include "fuzz/scripted_console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/console.h"

namespace {

ScriptedConsole* from(void* context) {
  // The void pointer is taken as a ConsoleFake*, so it must return to that type before the step
  // down to the derived one.
  return static_cast<ScriptedConsole*>(static_cast<ConsoleFake*>(context));
}

std::ptrdiff_t report_end(const ScriptedConsole& console) {
  if (!console.script.end_as_read_error) return 0;
  errno = EIO;
  return -1;
}

std::ptrdiff_t read_script(void* context, char* buffer, std::size_t size) {
  ScriptedConsole* console = from(context);
  if (fake_call_interrupted(console)) return -1;
  const FuzzScript& script = console->script;
  const bool before_break = !console->break_passed && script.input_break != std::string_view::npos;
  // The break splits the input in two: reads stop there until one has reported the end, then go on
  // to the real end. A break at the input's very end therefore gives two ends in a row.
  const std::size_t segment_end = before_break ? script.input_break : script.input.size();
  const bool ended = console->delivered == segment_end;
  console->reads.push_back(
      ScriptedRead{console->output.size(), console->delivered, ended, console->write_failed});
  if (ended) {
    if (before_break) console->break_passed = true;
    return report_end(*console);
  }
  std::size_t taken = std::min(size, segment_end - console->delivered);
  if (script.most_bytes_per_read != 0) taken = std::min(taken, script.most_bytes_per_read);
  const std::string_view rest = script.input.substr(console->delivered, taken);
  if (script.line_per_read && rest.find('\n') != std::string_view::npos) {
    // The newline itself is handed out too, so the next read starts on a fresh line.
    taken = rest.find('\n') + 1;
  }
  std::memcpy(buffer, rest.data(), taken);
  console->delivered += taken;
  return static_cast<std::ptrdiff_t>(taken);
}

// Only records the call: the fuzzer works out from it what the run used.
void give_back_script(void* context, const char* read, std::size_t size, std::size_t used) {
  ScriptedConsole* console = from(context);
  console->give_backs.push_back(
      ScriptedGiveBack{std::string(read, size), used, console->delivered});
}

}  // namespace

ScriptedConsole::ScriptedConsole(const FuzzScript& chosen) : script(chosen) {
  interrupt_calls = script.interrupt_calls;
  most_bytes_per_write = script.most_bytes_per_write;
  if (script.writes_fail) {
    write_errno = EPIPE;
    writes_before_failure = script.writes_before_failure;
  }
  clock_step = script.clock_step;
}

FuzzScript decode_script(const std::uint8_t* data, std::size_t size) {
  std::uint8_t header[kScriptHeaderSize] = {};
  std::memcpy(header, data, std::min(size, kScriptHeaderSize));
  const std::size_t input_start = std::min(size, kScriptHeaderSize);
  FuzzScript script{};
  script.gives_back = (header[0] & 0x01) != 0;
  script.immediate = (header[0] & 0x02) != 0;
  script.verbose = (header[0] & 0x04) != 0;
  script.end_as_read_error = (header[0] & 0x08) != 0;
  script.interrupt_calls = (header[0] & 0x10) != 0;
  script.line_per_read = (header[0] & 0x20) != 0;
  script.clock_step = header[0] >> 6;
  script.most_bytes_per_read = header[1];
  script.most_bytes_per_write = header[2];
  script.writes_fail = header[3] != 0;
  script.writes_before_failure = header[3] != 0 ? header[3] - 1u : 0;
  // A view into the fuzzer's bytes, not a copy: `data` must outlive the script.
  script.input =
      std::string_view(reinterpret_cast<const char*>(data) + input_start, size - input_start);
  const std::size_t k = static_cast<std::size_t>(header[4]) << 8 | header[5];
  // Bytes 0 and 4 give k = 4, a break after 3 bytes; an input of only 2 bytes then has none.
  script.input_break = k != 0 && k - 1 <= script.input.size() ? k - 1 : std::string_view::npos;
  constexpr TextEncoding kEncodings[] = {TextEncoding::shift_jis, TextEncoding::utf8,
                                         TextEncoding::euc_jp};
  script.encoding = kEncodings[header[6] % 3];
  return script;
}

void open_scripted_console(ScriptedConsole* console) {
  open_console_fake(console, read_script,
                    ConsoleMode{console->script.immediate, console->script.encoding},
                    console->script.gives_back ? give_back_script : nullptr);
}
