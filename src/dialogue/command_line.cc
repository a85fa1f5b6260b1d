/*
 * Selects the verbose sweep by testing the argument count before reading arguments[1].
 */
#include "dialogue/command_line.h"

#include <cstring>

bool choose_sweep_mode(int argument_count, const char* const* arguments) {
  return argument_count == 2 && std::strcmp(arguments[1], "-s") == 0;
}
