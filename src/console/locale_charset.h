// Which encoding a terminal's texts take, as the user's locale says.

#ifndef ZORKAM_CONSOLE_LOCALE_CHARSET_H_
#define ZORKAM_CONSOLE_LOCALE_CHARSET_H_

#include "console/console_text.h"

// Takes the values of LC_ALL, LC_CTYPE and LANG (each may be null) and gives
// the encoding of the texts shown at a terminal. The locale is the first of
// them that is set and not empty; it reads language[_territory][.codeset]
// [@modifier], its codeset being what follows the first '.' up to any '@'
// (a '.' after the first '@' is part of the modifier and names none).
//   - None at all, or exactly "C" or "POSIX", names no character set of the
//     terminal: UTF-8, as nearly every terminal of today is.
//   - A codeset that reads "UTF-8" or "utf8" in any mix of cases: UTF-8.
//   - A codeset that reads "eucJP", "EUC-JP" or "ujis" in any mix of cases,
//     or exactly "ja_JP", which the C library takes for ja_JP.eucJP: EUC-JP.
//   - Any other locale, with a codeset or without: Shift_JIS.
TextEncoding terminal_encoding(const char* lc_all, const char* lc_ctype, const char* lang);

#endif  // ZORKAM_CONSOLE_LOCALE_CHARSET_H_
