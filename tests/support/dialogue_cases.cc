#include "tests/support/dialogue_cases.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The contents of tests/dialogue_cases.txt.
constexpr std::string_view kDialogueCases =
#include "tests/dialogue_cases.inc"
    ;

constexpr std::string_view kEndOfInput = "{end}";

[[noreturn]] void stop(std::size_t line, const std::string& why) {
  std::fprintf(stderr, "tests/dialogue_cases.txt:%zu: %s\n", line, why.c_str());
  std::abort();
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find(separator, at);
    parts.push_back(text.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends to *bytes what the escape at the start of `rest` (after its
// backslash) stands for, and returns its length; 0 when it is none.
std::size_t decode_escape(std::string_view rest, std::string* bytes) {
  constexpr std::string_view kLetters = "nrtvf\\{}";
  constexpr std::string_view kBytes = "\n\r\t\v\f\\{}";
  if (rest.empty()) return 0;
  const std::size_t letter = kLetters.find(rest[0]);
  if (letter != std::string_view::npos) {
    *bytes += kBytes[letter];
    return 1;
  }
  if (rest.size() < 3 || rest[0] != 'x' || hex_digit(rest[1]) < 0 || hex_digit(rest[2]) < 0) {
    return 0;
  }
  *bytes += static_cast<char>(hex_digit(rest[1]) * 16 + hex_digit(rest[2]));
  return 3;
}

// Appends the bytes of `notation`, which holds no {end}, to *bytes.
// Returns false when it cannot be read.
bool decode(std::string_view notation, std::string* bytes);

// Appends the copies that the "{COUNT:TEXT}" at the start of `rest` stands
// for, and returns its length; 0 when it is none.
std::size_t decode_copies(std::string_view rest, std::string* bytes) {
  std::size_t at = 1;
  std::uint64_t count = 0;
  for (; at < rest.size() && rest[at] >= '0' && rest[at] <= '9'; ++at) {
    count = count * 10 + static_cast<std::uint64_t>(rest[at] - '0');
  }
  if (at == 1 || at == rest.size() || rest[at] != ':') return 0;
  const std::size_t text_start = ++at;
  while (at < rest.size() && rest[at] != '}') at += rest[at] == '\\' ? 2 : 1;
  std::string copy;
  if (at >= rest.size() || !decode(rest.substr(text_start, at - text_start), &copy)) return 0;
  // Doubles what is appended so far rather than appending copy by copy:
  // every test process reads the whole table as it starts, under qemu too,
  // and copy by copy the runs of millions of bytes took most of its start.
  const std::size_t start = bytes->size();
  const std::size_t length = static_cast<std::size_t>(count) * copy.size();
  bytes->reserve(start + length);
  if (length > 0) *bytes += copy;
  while (bytes->size() - start < length) {
    const std::size_t done = bytes->size() - start;
    bytes->append(*bytes, start, std::min(done, length - done));
  }
  return at + 1;
}

bool decode(std::string_view notation, std::string* bytes) {
  while (!notation.empty()) {
    std::size_t used = 1;
    if (notation[0] == '\\') {
      used = decode_escape(notation.substr(1), bytes);
      if (used == 0) return false;
      ++used;
    } else if (notation[0] == '{') {
      used = decode_copies(notation, bytes);
      if (used == 0) return false;
    } else if (notation[0] == '}') {
      return false;
    } else {
      *bytes += notation[0];
    }
    notation.remove_prefix(used);
  }
  return true;
}

bool holds_at(std::string_view places, std::string_view place, std::size_t line) {
  bool holds = false;
  for (std::string_view listed : split(places, ',')) {
    if (listed != "pipe" && listed != "terminal" && listed != "console" && listed != "page") {
      stop(line, "no such place: " + std::string(listed));
    }
    holds = holds || listed == place;
  }
  return holds;
}

std::int32_t number_of(std::string_view field, std::size_t line) {
  const std::string text(field);
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < INT32_MIN || value > INT32_MAX) {
    stop(line, "the number is no signed 32-bit value: " + text);
  }
  return static_cast<std::int32_t>(value);
}

DialogueCase case_of(const std::vector<std::string_view>& fields, std::size_t line) {
  DialogueCase row{std::string(fields[0]),     {}, fields[2] == "verbose",
                   number_of(fields[3], line), {}, false};
  if (fields[2] != "verbose" && fields[2] != "standard") stop(line, "no sweep");
  if (fields[1] != "(none)") {
    for (std::string_view argument : split(fields[1], ' ')) row.arguments.emplace_back(argument);
  }
  std::string_view input = fields[5];
  if (input.size() >= kEndOfInput.size() &&
      input.substr(input.size() - kEndOfInput.size()) == kEndOfInput) {
    row.ends_input = true;
    input.remove_suffix(kEndOfInput.size());
  }
  if (!decode(input, &row.bytes)) stop(line, "cannot read the input");
  return row;
}

}  // namespace

std::vector<DialogueCase> dialogue_cases(std::string_view place) {
  std::vector<DialogueCase> cases;
  std::size_t line_number = 0;
  for (std::string_view line : split(kDialogueCases, '\n')) {
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> fields = split(line, '\t');
    if (fields.size() != 6) stop(line_number, "not six fields");
    // Every row is read, so that one that cannot be fails wherever it holds.
    DialogueCase row = case_of(fields, line_number);
    if (holds_at(fields[4], place, line_number)) cases.push_back(std::move(row));
  }
  if (cases.empty()) stop(line_number, "no case holds at " + std::string(place));
  return cases;
}

std::string terminal_keys(const DialogueCase& dialogue_case) {
  std::string keys = dialogue_case.bytes;
  for (char& key : keys) {
    if (key == '\n') key = '\r';
  }
  if (dialogue_case.ends_input) keys += '\x04';
  return keys;
}

void PrintTo(const DialogueCase& dialogue_case, std::ostream* out) { *out << dialogue_case.name; }
