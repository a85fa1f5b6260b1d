#include "tests/support/expected_texts.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#include "tests/support/text_conversion.h"
#include "tests/support/trial_division.h"

namespace {

// The contents of tests/expected_texts.txt.
constexpr std::string_view kExpectedTexts =
#include "tests/expected_texts.inc"
    ;

// The text after "name\t" on the line that starts so, escapes unresolved.
std::string_view raw_format(std::string_view name) {
  for (std::size_t at = 0; at < kExpectedTexts.size();) {
    std::size_t end = kExpectedTexts.find('\n', at);
    if (end == std::string_view::npos) end = kExpectedTexts.size();
    const std::string_view line = kExpectedTexts.substr(at, end - at);
    if (line.size() > name.size() && line.substr(0, name.size()) == name &&
        line[name.size()] == '\t') {
      return line.substr(name.size() + 1);
    }
    at = end + 1;
  }
  std::fprintf(stderr, "tests/expected_texts.txt has no text named %.*s\n",
               static_cast<int>(name.size()), name.data());
  std::abort();
}

std::string resolve_escapes(std::string_view raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 == raw.size()) {
      text += raw[i];
      continue;
    }
    const char escaped = raw[++i];
    text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
  }
  return text;
}

std::int32_t as_signed(std::uint64_t factor) { return static_cast<std::int32_t>(factor); }

// What the sweep writes before its elapsed-time line; `count` gets the
// number of pairs it reports.
std::string expected_sweep_lines(std::uint32_t n, bool verbose, std::int32_t* count) {
  std::string lines;
  *count = 0;
  if (!verbose) {
    PairList pairs = factor_pairs_by_trial(n);
    if (n == 0) pairs = {{0, 0}};
    for (const auto& [a, b] : pairs) {
      lines += expected_text("match_line", {as_signed(a), as_signed(b)});
      ++*count;
    }
    return lines;
  }
  for (std::uint64_t a = 0; a <= n; ++a) {
    for (std::uint64_t b = 0; b <= n; ++b) {
      lines += '.';
      if (a * b != n || a == 1 || b == 1) continue;
      lines += expected_text("verbose_match_line", {as_signed(a), as_signed(b)});
      ++*count;
    }
  }
  return lines;
}

}  // namespace

std::string expected_format(std::string_view name) {
  // Looked up once each: the fuzzers ask for the texts of every dialogue.
  static std::map<std::string, std::string, std::less<>> formats;
  auto found = formats.find(name);
  if (found == formats.end()) {
    found = formats.emplace(std::string(name), resolve_escapes(raw_format(name))).first;
  }
  return found->second;
}

std::string expected_text(std::string_view name, std::initializer_list<std::int32_t> values) {
  const std::string format = expected_format(name);
  const std::int32_t* value = values.begin();
  std::string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text += format[i];
      continue;
    }
    text += std::to_string(value != values.end() ? *value++ : 0);
    i += format.compare(i, 3, "%ld") == 0 ? 2 : 1;
  }
  return text;
}

std::string dots(std::size_t count) { return std::string(count, '.'); }

std::string expected_banner_and_prompt() {
  return expected_text("banner") + expected_text("prompt");
}

std::string expected_dialogue_around(std::string_view middle) {
  return expected_banner_and_prompt() + expected_text("wait_line") + std::string(middle) +
         expected_text("closing_text");
}

std::string expected_dialogue(std::int32_t number, bool verbose, std::int32_t elapsed_seconds) {
  std::int32_t count = 0;
  std::string middle = expected_sweep_lines(static_cast<std::uint32_t>(number), verbose, &count);
  middle += expected_text("elapsed_line", {elapsed_seconds});
  middle += expected_text("summary", {count});
  if (count == 0 && number != 1) middle += expected_text("prime_line", {number});
  return expected_dialogue_around(middle);
}

std::string expected_screen(std::int32_t number, bool verbose, std::string_view typed) {
  std::string screen = expected_dialogue(number, verbose);
  return screen.insert(expected_banner_and_prompt().size(), typed);
}

std::string with_elapsed_zero(std::string output, TextEncoding encoding) {
  const std::string one = in_encoding(expected_text("elapsed_line", {1}), encoding);
  const std::size_t at = output.find(one);
  if (at != std::string::npos) {
    output.replace(at, one.size(), in_encoding(expected_text("elapsed_line", {0}), encoding));
  }
  return output;
}

std::string expected_verbose_twelve() {
  const auto match = [](std::int32_t a, std::int32_t b) {
    return expected_text("verbose_match_line", {a, b});
  };
  return dots(33) + match(2, 6) + dots(11) + match(3, 4) + dots(12) + match(4, 3) + dots(25) +
         match(6, 2) + dots(88);
}
