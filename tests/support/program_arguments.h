// A command line as the platform hands it to the program: the program's
// name, the arguments, and the null pointer that ends the list.

#ifndef ZORKAM_TESTS_SUPPORT_PROGRAM_ARGUMENTS_H_
#define ZORKAM_TESTS_SUPPORT_PROGRAM_ARGUMENTS_H_

#include <vector>

struct ProgramArguments {
  // "zorkam", then `arguments`, then the null pointer.
  explicit ProgramArguments(const std::vector<const char*>& arguments) : words{"zorkam"} {
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back(nullptr);
  }

  // As main() receives them: the count takes in the program's name, not
  // the null pointer.
  int count() const { return static_cast<int>(words.size()) - 1; }
  const char* const* arguments() const { return words.data(); }

  std::vector<const char*> words;
};

#endif  // ZORKAM_TESTS_SUPPORT_PROGRAM_ARGUMENTS_H_
