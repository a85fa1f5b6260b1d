#include "scripted_console.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/clock.h"
#include "console/console.h"

namespace {

int clock_step = 0;
std::int64_t clock_now = 1000;

ScriptedConsole* from(void* context) { return static_cast<ScriptedConsole*>(context); }

// Fails every other call with EINTR when the script asks for it.
bool interrupt_now(ScriptedConsole* console) {
  if (!console->script.interrupt_calls) return false;
  console->interrupted_last = !console->interrupted_last;
  if (console->interrupted_last) errno = EINTR;
  return console->interrupted_last;
}

std::ptrdiff_t report_end(const ScriptedConsole& console) {
  if (!console.script.end_as_read_error) return 0;
  errno = EIO;
  return -1;
}

std::ptrdiff_t read_script(void* context, char* buffer, std::size_t size) {
  ScriptedConsole* console = from(context);
  if (interrupt_now(console)) return -1;
  const FuzzScript& script = console->script;
  const bool before_break = !console->break_passed && script.input_break != std::string_view::npos;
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
    taken = rest.find('\n') + 1;
  }
  std::memcpy(buffer, rest.data(), taken);
  console->delivered += taken;
  return static_cast<std::ptrdiff_t>(taken);
}

std::ptrdiff_t write_script(void* context, const char* bytes, std::size_t size) {
  ScriptedConsole* console = from(context);
  if (interrupt_now(console)) return -1;
  const FuzzScript& script = console->script;
  if (script.writes_fail && console->writes >= script.writes_before_failure) {
    console->write_failed = true;
    errno = EPIPE;
    return -1;
  }
  if (script.most_bytes_per_write != 0) size = std::min(size, script.most_bytes_per_write);
  console->output.append(bytes, size);
  ++console->writes;
  return static_cast<std::ptrdiff_t>(size);
}

std::ptrdiff_t write_diagnostic(void* context, const char* bytes, std::size_t size) {
  from(context)->diagnostic.append(bytes, size);
  return static_cast<std::ptrdiff_t>(size);
}

}  // namespace

// The fuzzers' clock: every reading is clock_step seconds after the one
// before, so that a sweep's elapsed-time line is known in advance.
std::int64_t clock_seconds() {
  clock_now += clock_step;
  return clock_now;
}

FuzzScript decode_script(const std::uint8_t* data, std::size_t size) {
  std::uint8_t header[kScriptHeaderSize] = {};
  std::memcpy(header, data, std::min(size, kScriptHeaderSize));
  const std::size_t input_start = std::min(size, kScriptHeaderSize);
  FuzzScript script{};
  script.utf8 = (header[0] & 0x01) != 0;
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
  script.input =
      std::string_view(reinterpret_cast<const char*>(data) + input_start, size - input_start);
  const std::size_t k = static_cast<std::size_t>(header[4]) << 8 | header[5];
  script.input_break = k != 0 && k - 1 <= script.input.size() ? k - 1 : std::string_view::npos;
  return script;
}

void open_scripted_console(ScriptedConsole* console) {
  clock_step = console->script.clock_step;
  const ConsoleIo io{read_script, write_script, write_diagnostic, console};
  console_open(io, ConsoleMode{console->script.immediate, console->script.utf8});
}
