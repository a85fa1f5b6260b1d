// The C library's iconv(3), which the program's own compile-time Shift_JIS
// table is held to, and which turns the program's Shift_JIS output back into
// UTF-8 for the tests. On Windows, which has no iconv, the same through the
// system's code pages: "UTF-8", "SHIFT_JIS" and "CP932" (both 932) and
// "EUC-JP".

#ifndef ZORKAM_TESTS_SUPPORT_TEXT_CONVERSION_H_
#define ZORKAM_TESTS_SUPPORT_TEXT_CONVERSION_H_

#include <optional>
#include <string>
#include <string_view>

#include "console/console_text.h"

// `text` converted from the character set `from` to `to`; nothing when the
// converter is missing, a byte cannot be converted, or iconv had to
// approximate a character that has no exact code in `to`.
std::optional<std::string> iconv_convert(std::string_view text, const char* from, const char* to);

// The Shift_JIS bytes of a UTF-8 text. A text that cannot be converted
// stops the test program: the tests' own texts always can be.
std::string to_shift_jis(std::string_view utf8);

// A UTF-8 text in `encoding`, as the console writes it; one that cannot be
// converted stops the test program, as for to_shift_jis.
std::string in_encoding(std::string_view utf8, TextEncoding encoding);

// The encoding's name, for the tests' messages.
const char* encoding_name(TextEncoding encoding);

#endif  // ZORKAM_TESTS_SUPPORT_TEXT_CONVERSION_H_
