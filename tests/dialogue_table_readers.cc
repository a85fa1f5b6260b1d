// The C++ half of dialogue.table_readers: prints every row of
// tests/dialogue_cases.txt that holds at each place as the C++ tests read it
// (tests/support/dialogue_cases.h), in the form that
// tests/dialogue_table_readers.sh makes from the shell's reading
// (tests/support/dialogue_cases.sh) and compares with this one. Per row: a
// line of its place, name, arguments, sweep, number, whether its input ends
// with an end of input and the count of its input's bytes, then those bytes
// and a line end.

#include <cstdio>
#include <string>

#include "tests/support/dialogue_cases.h"

int main() {
  for (const char* place : {"pipe", "terminal", "console", "page"}) {
    for (const DialogueCase& row : dialogue_cases(place)) {
      std::string arguments;
      for (const std::string& argument : row.arguments) {
        arguments += (arguments.empty() ? "" : " ") + argument;
      }
      std::printf("%s\t%s\t%s\t%s\t%d\t%s\t%zu\n", place, row.name.c_str(),
                  arguments.empty() ? "(none)" : arguments.c_str(),
                  row.verbose ? "verbose" : "standard", static_cast<int>(row.number),
                  row.ends_input ? "end" : "open", row.bytes.size());
      std::fwrite(row.bytes.data(), 1, row.bytes.size(), stdout);
      std::putchar('\n');
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
