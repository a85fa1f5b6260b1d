// Runs the whole dialogue over scripted input and output and holds its bytes
// against the dialogue expected for the number that the input spells, worked
// out on its own by tests/support/expected_texts.h (the factor pairs by trial
// division, or in verbose mode a walk over every step, and the tests' own
// copy of the texts), converted to Shift_JIS or EUC-JP by iconv. Also
// checks the exit status, the failure line after a failed write, that every
// read of input comes after all the output asked before it, that the final
// wait reads exactly once, and, from an input that takes back what the run
// leaves, that the run keeps exactly what fuzz/input_used.h says it uses.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "fuzz/decimal_reading.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/input_used.h"
#include "fuzz/scripted_console.h"
#include "tests/support/expected_texts.h"
#include "tests/support/text_conversion.h"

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

// The number is read with the banner and prompt out, the rest of its line
// (from an input that gives back) and the final wait after all of the
// output. Input that gives back may hold the wait's character already.
void check_reads(const ScriptedConsole& console, std::size_t prompt_end, std::size_t dialogue_end) {
  const std::vector<ScriptedRead>& reads = console.reads;
  std::size_t i = 0;
  while (i < reads.size() && reads[i].output_size == prompt_end) ++i;
  fuzz_require(console.script.gives_back || reads.size() - i == 1, "the final wait reads once");
  for (; i < reads.size(); ++i) {
    fuzz_require(reads[i].output_size == dialogue_end,
                 "the number is read with the banner and prompt out, the rest after the output");
  }
}

// The bytes of the last read that handed any out, or none.
std::string_view last_read(const ScriptedConsole& console) {
  const std::size_t start =
      console.reads.empty() ? console.delivered : console.reads.back().delivered_before;
  return console.script.input.substr(start, console.delivered - start);
}

// An input that gives back is given back once, at the end, the rest of the
// last read, so that it keeps exactly what the run used; after a failed
// write, when the console reads no more, at most that.
void check_give_back(const ScriptedConsole& console, bool completed) {
  const FuzzScript& script = console.script;
  if (!script.gives_back) {
    fuzz_require(console.give_backs.empty(), "an input that takes nothing back is given none");
    return;
  }
  fuzz_require(console.give_backs.size() == 1, "input is given back once");
  const ScriptedGiveBack& back = console.give_backs.front();
  fuzz_require(back.delivered_before == console.delivered, "nothing is read after the give-back");
  fuzz_require(back.read == last_read(console) || (!completed && back.read.empty()),
               "what is given back is the rest of the last read");
  fuzz_require(back.used <= back.read.size(), "the part used is within the read");
  const std::size_t used = console.delivered - (back.read.size() - back.used);
  const std::size_t expected = input_used_by_run(script.input, script.before_first_end().size());
  fuzz_require(completed ? used == expected : used <= expected,
               "the run uses the number's line and one more character");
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
    check_give_back(console, false);
    return 0;
  }
  fuzz_require(status == 0, "a completed run has exit status 0");
  fuzz_require(console.diagnostic.empty(), "a completed run reports nothing");
  fuzz_require_equal(console.output, expected, "the dialogue's bytes");
  check_reads(console, prompt_end.size(), expected.size());
  check_give_back(console, true);
  return 0;
}
