// Reference conversions for the tests: the C library's iconv(3), which the
// program's own compile-time Shift_JIS table is held to, and the one figure
// of the output that depends on the clock.

#ifndef ZORKAM_TESTS_REFERENCE_TEXT_H_
#define ZORKAM_TESTS_REFERENCE_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

// `text` converted from the character set `from` to `to`; nothing when the
// converter is missing, a byte cannot be converted, or iconv had to
// approximate a character that has no exact code in `to`.
std::optional<std::string> iconv_convert(std::string_view text, const char* from, const char* to);

// The Shift_JIS bytes of a UTF-8 text; a test failure when there are none.
std::string to_shift_jis(std::string_view utf8);

// The output with its elapsed-time line showing 0 where it shows 1 second.
// The clock is read in whole seconds, so a second can end during even a
// tiny analysis; outputs compare exactly once that figure is set aside.
std::string with_elapsed_zero(std::string output, bool utf8);

#endif  // ZORKAM_TESTS_REFERENCE_TEXT_H_
