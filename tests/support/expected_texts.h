// The dialogue's texts as a user must see them, from tests/expected_texts.txt
// (embedded when the tests are built): the tests' own copy, independent of
// the program's, so that a wrong text cannot hide behind itself.

#ifndef ZORKAM_TESTS_SUPPORT_EXPECTED_TEXTS_H_
#define ZORKAM_TESTS_SUPPORT_EXPECTED_TEXTS_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/console_text.h"

// The text named `name`, in UTF-8, with its placeholders ("%d", "%ld") left
// in. A name that is not in the file stops the test program.
std::string expected_format(std::string_view name);

// The text named `name` with each placeholder filled with the next value in
// decimal, as the program fills it; placeholders beyond the values get 0.
std::string expected_text(std::string_view name, std::initializer_list<std::int32_t> values = {});

// `count` progress dots, one per trial of the verbose sweep.
std::string dots(std::size_t count);

// What the dialogue writes before it reads the number: banner and prompt.
std::string expected_banner_and_prompt();

// The whole dialogue around `middle`, what the sweep and the summary wrote
// between the wait line and the closing text.
std::string expected_dialogue_around(std::string_view middle);

// The whole dialogue for `number`, the value as the program read it, in
// the sweep that `verbose` chooses and with an analysis that took
// `elapsed_seconds`: the pairs from trial division, or in verbose mode a
// dot for each step of the walk over every candidate pair, (n + 1)^2 of
// them, so keep verbose numbers small.
std::string expected_dialogue(std::int32_t number, bool verbose = false,
                              std::int32_t elapsed_seconds = 0);

// The dialogue for `number` as a terminal shows it, up to its closing
// text: `typed`, the terminal's echo of what was typed for the number,
// stands behind the prompt.
std::string expected_screen(std::int32_t number, bool verbose, std::string_view typed);

// `output`, the program's in `encoding`, with its elapsed-time line showing
// 0 where it shows 1: the program reads a real clock, and a second can end
// during even a tiny analysis.
std::string with_elapsed_zero(std::string output, TextEncoding encoding = TextEncoding::utf8);

// The verbose sweep of 12 up to its elapsed-time line: a dot for each of
// the 13 * 13 trials, and each match line behind the dot of its step, the
// pairs in both orders (the example of the README).
std::string expected_verbose_twelve();

#endif  // ZORKAM_TESTS_SUPPORT_EXPECTED_TEXTS_H_
