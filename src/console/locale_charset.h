// Which encoding a terminal's texts take, as the user's locale says.

#ifndef ZORKAM_CONSOLE_LOCALE_CHARSET_H_
#define ZORKAM_CONSOLE_LOCALE_CHARSET_H_

// Takes the values of LC_ALL, LC_CTYPE and LANG (each may be null) and says
// whether texts shown at a terminal are UTF-8 rather than Shift_JIS. The
// locale is the first of them that is set and not empty. None at all, or
// exactly "C" or "POSIX", names no character set of the terminal: UTF-8, as
// nearly every terminal of today is. Any other locale is UTF-8 when its
// character set, the part after the '.' and before any '@', reads "UTF-8"
// or "utf8" in any mix of cases, and Shift_JIS otherwise.
bool terminal_takes_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

#endif  // ZORKAM_CONSOLE_LOCALE_CHARSET_H_
