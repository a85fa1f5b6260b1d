// Whether the user's locale asks for UTF-8 text.

#ifndef ZORKAM_CONSOLE_LOCALE_CHARSET_H_
#define ZORKAM_CONSOLE_LOCALE_CHARSET_H_

// Takes the values of LC_ALL, LC_CTYPE and LANG (each may be null). The
// locale is the first of them that is set and not empty; its character set,
// the part after the '.' and before any '@', is UTF-8 when it reads "UTF-8"
// or "utf8" in any mix of cases.
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

#endif  // ZORKAM_CONSOLE_LOCALE_CHARSET_H_
