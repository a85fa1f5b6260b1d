#include "tests/text_conversion.h"

#include <iconv.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

std::optional<std::string> iconv_convert(std::string_view text, const char* from, const char* to) {
  const iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  std::string out(4 * in.size() + 16, '\0');  // room for any growth between these sets
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  const std::size_t inexact = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  iconv_close(converter);
  if (inexact != 0 || in_left != 0) return std::nullopt;  // failed, or approximated
  out.resize(out.size() - out_left);
  return out;
}

std::string to_shift_jis(std::string_view utf8) {
  const std::optional<std::string> shift_jis = iconv_convert(utf8, "UTF-8", "SHIFT_JIS");
  if (!shift_jis) {
    std::fprintf(stderr, "cannot convert to Shift_JIS: %.*s\n", static_cast<int>(utf8.size()),
                 utf8.data());
    std::abort();
  }
  return *shift_jis;
}
