/*
 * Prepares the console and node heap, then exits with the dialogue's result.
 */
#include <cstdlib>

#include "console/standard_console.h"
#include "dialogue/dialogue.h"
#include "search/found_pairs.h"

namespace {

[[noreturn]] void end_run_out_of_memory() { console_abandon_run("out of memory"); }

}  // namespace

int main(int argc, char** argv) {
  console_open_standard();
  // Comes before any register_open, which already obtains the head node through this policy.
  register_use_heap(std::malloc, std::free, end_run_out_of_memory);
  return run_dialogue(argc, argv);
}
