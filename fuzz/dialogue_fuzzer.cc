// Runs the whole dialogue over scripted input and output and holds its bytes
// against the dialogue expected for the number that the input spells, worked
// out on its own by tests/expected_texts.h (the factor pairs by trial
// division, or in verbose mode a walk over every step, and the tests' own
// copy of the texts), converted to Shift_JIS or EUC-JP by iconv. Also
// checks the exit status, the failure line after a failed write, that every
// read of input comes after all the output asked before it, and that the
// final wait reads exactly once.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dialogue/dialogue.h"
#include "fuzz/decimal_reading.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scripted_console.h"
#include "tests/expected_texts.h"
#include "tests/text_conversion.h"

namespace {

// Verbose mode writes (n + 1)^2 dots; beyond this the walk gets slow.
constexpr std::int32_t kLargestVerboseNumber = 150;

void check_failed_run(const ScriptedConsole& console, int status, const std::string& expected) {
  fuzz_require(status == 1, "a failed write makes the exit status 1");
  fuzz_require(console.output.size() < expected.size() &&
                   expected.compare(0, console.output.size(), console.output) == 0,
               "output up to the failed write is the dialogue's beginning");
  const std::string& line = console.diagnostic;
  fuzz_require(!line.empty() && line.find('\n') == line.size() - 1, "one line reports the failure");
  fuzz_require(line.find(std::strerror(EPIPE)) != std::string::npos, "the line names the failure");
  for (const ScriptedRead& read : console.reads) {
    fuzz_require(!read.after_failed_write, "no input is read once output has failed");
  }
}

void check_reads(const ScriptedConsole& console, std::size_t prompt_end, std::size_t dialogue_end) {
  fuzz_require(!console.reads.empty() && console.reads.back().output_size == dialogue_end,
               "the final wait reads after all of the output is out");
  for (std::size_t i = 0; i + 1 < console.reads.size(); ++i) {
    fuzz_require(console.reads[i].output_size == prompt_end,
                 "the number is read with the banner and prompt out, and the wait reads once");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedConsole console{decode_script(data, size)};
  const FuzzScript& script = console.script;
  const std::int32_t number = read_decimal(script.before_first_end(), 0).value;
  const bool verbose = script.verbose && number >= 0 && number <= kLargestVerboseNumber;
  const char* const arguments[] = {"zorkam", "-s", nullptr};

  open_scripted_console(&console);
  const int status = run_dialogue(verbose ? 2 : 1, arguments);

  const std::string expected =
      in_encoding(expected_dialogue(number, verbose, script.clock_step), script.encoding);
  const std::string prompt_end = in_encoding(expected_banner_and_prompt(), script.encoding);
  if (console.write_failed) {
    check_failed_run(console, status, expected);
    return 0;
  }
  fuzz_require(status == 0, "a completed run has exit status 0");
  fuzz_require(console.diagnostic.empty(), "a completed run reports nothing");
  fuzz_require_equal(console.output, expected, "the dialogue's bytes");
  check_reads(console, prompt_end.size(), expected.size());
  return 0;
}
