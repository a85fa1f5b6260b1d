#include "dialogue/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/program_arguments.h"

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
    const ProgramArguments command_line(c.arguments);
    testing::Message trace;
    for (const char* argument : c.arguments) trace << "[" << argument << "] ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(choose_sweep_mode(command_line.count(), command_line.arguments()), c.verbose);
  }
}

}  // namespace
