/*
 * Reports through the console, then exits with failure.
 */
#include "console/standard_console.h"

#include <cstdlib>

#include "console/console.h"

void console_abandon_run(const char* reason) {
  console_abandon(reason);
  // Never returns, as the declaration's [[noreturn]] requires.
  std::exit(EXIT_FAILURE);
}
