// Runs the whole dialogue over scripted input and output and holds its bytes
// against the dialogue expected for the number that the input spells, worked
// out here on its own: the factor pairs from a factorisation by trial
// division (or, in verbose mode, a literal walk over every step), the texts
// converted to Shift_JIS by iconv. Also checks the exit status, the failure
// line after a failed write, that every read of input comes after all the
// output asked before it, and that the final wait reads exactly once.

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decimal_reading.h"
#include "dialogue/dialogue.h"
#include "dialogue/dialogue_texts.h"
#include "fuzz_check.h"
#include "scripted_console.h"

namespace {

// Verbose mode writes (n + 1)^2 dots; beyond this the walk gets slow.
constexpr std::int32_t kLargestVerboseNumber = 150;

std::vector<std::uint32_t> primes_below_65536() {
  std::vector<bool> composite(65536, false);
  std::vector<std::uint32_t> primes;
  for (std::uint32_t p = 2; p < 65536; ++p) {
    if (composite[p]) continue;
    primes.push_back(p);
    for (std::uint32_t m = p * p; m < 65536; m += p) composite[m] = true;
  }
  return primes;
}

std::vector<std::uint32_t> divisors_of(std::uint32_t n) {
  static const std::vector<std::uint32_t> primes = primes_below_65536();
  std::vector<std::uint32_t> divisors{1};
  std::uint32_t rest = n;
  for (std::uint32_t p : primes) {
    if (static_cast<std::uint64_t>(p) * p > rest) break;
    const std::size_t known = divisors.size();
    for (std::uint64_t power = p; rest % p == 0; power *= p) {
      rest /= p;
      for (std::size_t i = 0; i < known; ++i) {
        divisors.push_back(static_cast<std::uint32_t>(divisors[i] * power));
      }
    }
  }
  if (rest > 1) {
    const std::size_t known = divisors.size();
    for (std::size_t i = 0; i < known; ++i) divisors.push_back(divisors[i] * rest);
  }
  std::sort(divisors.begin(), divisors.end());
  return divisors;
}

using Pair = std::pair<std::uint32_t, std::uint32_t>;

// Each unordered pair once, smaller factor first, in increasing order.
std::vector<Pair> standard_pairs(std::uint32_t n) {
  if (n == 0) return {{0, 0}};
  std::vector<Pair> pairs;
  for (std::uint32_t a : divisors_of(n)) {
    if (a >= 2 && static_cast<std::uint64_t>(a) * a <= n) pairs.emplace_back(a, n / a);
  }
  return pairs;
}

std::string decimal(std::uint32_t factor) {
  return std::to_string(static_cast<std::int32_t>(factor));
}

// The sweep's lines without its elapsed-time line; `count` gets the number
// of reported pairs.
std::string sweep_lines(std::uint32_t n, bool verbose, std::int32_t* count) {
  std::string lines;
  *count = 0;
  if (!verbose) {
    for (const Pair& pair : standard_pairs(n)) {
      lines += "該当：" + decimal(pair.first) + " × " + decimal(pair.second) + "\n";
      ++*count;
    }
    return lines;
  }
  for (std::uint64_t a = 0; a <= n; ++a) {
    for (std::uint64_t b = 0; b <= n; ++b) {
      lines += '.';
      if (a * b != n || a == 1 || b == 1) continue;
      lines += "該当：\t" + std::to_string(a) + " * " + std::to_string(b) + "\n";
      ++*count;
    }
  }
  return lines;
}

// The program's own banner: the title, its one line on what it does, and
// an empty line.
std::string banner() {
  const std::string_view text = static_cast<const ConsoleText&>(kBanner).utf8.whole();
  fuzz_require(text.rfind("ゾルカム １．０\n", 0) == 0, "the banner starts with the title line");
  fuzz_require(
      std::count(text.begin(), text.end(), '\n') == 3 && text.substr(text.size() - 2) == "\n\n",
      "the banner is three lines, the last empty");
  return std::string(text);
}

std::string banner_and_prompt() { return banner() + "解析する数字："; }

std::string expected_dialogue(std::int32_t number, bool verbose, int clock_step) {
  std::int32_t count = 0;
  const std::string lines = sweep_lines(static_cast<std::uint32_t>(number), verbose, &count);
  std::string dialogue = banner_and_prompt() + "解析中です、お待ち下さい・・・\n" + lines;
  dialogue += "解析時間：" + std::to_string(clock_step) + "秒\n";
  dialogue += "\n＝解析終了＝\n" + std::to_string(count) + "個の該当がありました。\n";
  if (count == 0 && number != 1) dialogue += std::to_string(number) + "は素数です。\n";
  return dialogue + "＝＝＝＝＝＝\n\nどれかキーを押すと終了します。";
}

std::string to_shift_jis(const std::string& utf8) {
  static iconv_t converter = iconv_open("SHIFT_JIS", "UTF-8");
  fuzz_require(converter != reinterpret_cast<iconv_t>(-1),  // NOLINT(performance-no-int-to-ptr)
               "iconv knows Shift_JIS");
  std::string out(utf8.size(), '\0');
  char* in_bytes = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  char* out_bytes = out.data();
  std::size_t out_left = out.size();
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  const std::size_t converted = iconv(converter, &in_bytes, &in_left, &out_bytes, &out_left);
  fuzz_require(converted != static_cast<std::size_t>(-1) && in_left == 0,
               "iconv converts the texts");
  out.resize(out.size() - out_left);
  return out;
}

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

  std::string expected = expected_dialogue(number, verbose, script.clock_step);
  std::string prompt_end = banner_and_prompt();
  if (!script.utf8) {
    expected = to_shift_jis(expected);
    prompt_end = to_shift_jis(prompt_end);
  }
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
