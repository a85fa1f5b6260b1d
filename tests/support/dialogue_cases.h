// The dialogue's cases of tests/dialogue_cases.txt (embedded when the tests
// are built) for the C++ tests: the rows that hold at a place, with their
// input decoded. The table's header describes its fields and notation.

#ifndef ZORKAM_TESTS_SUPPORT_DIALOGUE_CASES_H_
#define ZORKAM_TESTS_SUPPORT_DIALOGUE_CASES_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct DialogueCase {
  std::string name;
  std::vector<std::string> arguments;
  bool verbose;         // the arguments choose the verbose sweep
  std::int32_t number;  // what the program reads
  std::string bytes;    // the input through a pipe, or as typed with "\n" for Enter
  bool ends_input;      // the input ends with an end of input ({end})
};

// The rows that hold at `place` ("pipe", "terminal", "console" or "page"),
// in the table's order. A row that cannot be read stops the test program.
std::vector<DialogueCase> dialogue_cases(std::string_view place);

// The keys that type the case's input at a POSIX terminal: Enter as CR and
// the end of input as Ctrl-D.
std::string terminal_keys(const DialogueCase& dialogue_case);

// For GoogleTest's messages: the case's name.
void PrintTo(const DialogueCase& dialogue_case, std::ostream* out);

#endif  // ZORKAM_TESTS_SUPPORT_DIALOGUE_CASES_H_
