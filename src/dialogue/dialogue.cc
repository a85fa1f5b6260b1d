/*
 * Runs one dialogue from banner to exit status, with the sweep writing its own lines between the
 * wait line and the summary. The sweep's count feeds both the summary and the choice to print the
 * prime line.
 */
#include "dialogue/dialogue.h"

#include <cstdint>

#include "console/console.h"
#include "dialogue/command_line.h"
#include "dialogue/dialogue_texts.h"
#include "search/found_pairs.h"
#include "search/sweep.h"

namespace {

// 1 is not a prime, although no pair multiplies out to it.
bool is_declared_prime(std::int32_t number, std::int32_t count) {
  return count == 0 && number != 1;
}

std::int32_t run_sweep(bool verbose_mode, std::int32_t number) {
  // A negative number is searched as its unsigned 32-bit view.
  const auto n = static_cast<std::uint32_t>(number);
  return verbose_mode ? sweep_verbose(n, 0, 0) : sweep_standard(n, 0, 0);
}

}  // namespace

int run_dialogue(int argument_count, const char* const* arguments) {
  register_open();
  const bool verbose_mode = choose_sweep_mode(argument_count, arguments);
  console_write(kBanner);
  console_write(kPrompt);
  const std::int32_t number = console_read_number();
  console_write(kWaitLine);
  const std::int32_t count = run_sweep(verbose_mode, number);
  console_write(kSummary, count);
  if (is_declared_prime(number, count)) console_write(kPrimeLine, number);
  console_write(kClosingText);
  // Without this, text read beyond the number, such as the rest of "12 trailing words", could end
  // the wait at once.
  console_drop_read_ahead();
  console_wait_for_line();
  register_close();
  return console_close() ? 0 : 1;
}
