#include "dialogue/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CommandLineCase {
  std::vector<const char*> arguments;  // after the program's name
  bool verbose;
};

TEST(CommandLine, OnlyExactlyDashSAloneSelectsTheVerboseSweep) {
  const CommandLineCase cases[] = {
      {{"-s"}, true},        {{}, false},           {{"-S"}, false},        {{"/s"}, false},
      {{"--s"}, false},      {{"-sx"}, false},      {{"s"}, false},         {{"-"}, false},
      {{""}, false},         {{" -s"}, false},      {{"-s "}, false},       {{"-s", "12"}, false},
      {{"-s", "-s"}, false}, {{"12", "-s"}, false}, {{"--verbose"}, false},
  };
  for (const CommandLineCase& c : cases) {
    std::vector<const char*> command_line = {"zorkam"};
    command_line.insert(command_line.end(), c.arguments.begin(), c.arguments.end());
    testing::Message trace;
    for (const char* argument : command_line) trace << "[" << argument << "] ";
    SCOPED_TRACE(trace);
    const int count = static_cast<int>(command_line.size());
    command_line.push_back(nullptr);  // as the platform ends the list
    EXPECT_EQ(choose_sweep_mode(count, command_line.data()), c.verbose);
  }
}

}  // namespace
