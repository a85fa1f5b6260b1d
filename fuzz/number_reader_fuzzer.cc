// Feeds the console's number reader scripted input, read by read, and holds
// every number it gives against an independent "%d" reading of the same
// bytes. It also checks that the reader asks for input only while it needs
// more: at a terminal a needless read would wait for a line nobody types.

#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "fuzz/decimal_reading.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scripted_console.h"

namespace {

std::size_t ended_reads_since(const ScriptedConsole& console, std::size_t first) {
  std::size_t ended = 0;
  for (std::size_t i = first; i < console.reads.size(); ++i)
    ended += console.reads[i].ended ? 1 : 0;
  return ended;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedConsole console{decode_script(data, size)};
  open_scripted_console(&console);
  // The first end of input ends the number it meets.
  const std::string_view seen = console.script.before_first_end();
  std::size_t position = 0;
  // Later calls go on from the byte that ended the number before.
  for (int call = 0; call < 3; ++call) {
    const DecimalReading expected = read_decimal(seen, position);
    const std::size_t reads_before = console.reads.size();
    fuzz_require(console_read_number() == expected.value, "the number read");
    if (expected.end == seen.size()) {
      fuzz_require(console.delivered == seen.size(), "all input before the end was used");
      fuzz_require(ended_reads_since(console, reads_before) == 1 && console.reads.back().ended,
                   "one end of input ends the reading, and nothing is read after it");
      return 0;
    }
    fuzz_require(console.delivered > expected.end, "the byte that ends the number was read");
    fuzz_require(ended_reads_since(console, reads_before) == 0, "no end of input was met");
    if (console.reads.size() > reads_before) {
      fuzz_require(console.reads.back().delivered_before <= expected.end,
                   "no read after the byte that ends the number");
    }
    position = expected.end;
  }
  return 0;
}
