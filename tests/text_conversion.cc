#include "tests/text_conversion.h"

#include <iconv.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

std::optional<std::string> convert_with(iconv_t converter, std::string_view text) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  std::string in(text);
  std::string out(4 * in.size() + 16, '\0');  // room for any growth between these sets
  char* in_at = in.data();
  std::size_t in_left = in.size();
  char* out_at = out.data();
  std::size_t out_left = out.size();
  const std::size_t inexact = iconv(converter, &in_at, &in_left, &out_at, &out_left);
  if (inexact != 0 || in_left != 0) return std::nullopt;  // failed, or approximated
  out.resize(out.size() - out_left);
  return out;
}

bool is_open(iconv_t converter) { return converter != reinterpret_cast<iconv_t>(-1); }

}  // namespace

std::optional<std::string> iconv_convert(std::string_view text, const char* from, const char* to) {
  const iconv_t converter = iconv_open(to, from);
  if (!is_open(converter)) return std::nullopt;
  std::optional<std::string> converted = convert_with(converter, text);
  iconv_close(converter);
  return converted;
}

std::string to_shift_jis(std::string_view utf8) {
  // Kept open: the fuzzers convert every dialogue they check.
  static const iconv_t converter = iconv_open("SHIFT_JIS", "UTF-8");
  std::optional<std::string> shift_jis;
  if (is_open(converter)) shift_jis = convert_with(converter, utf8);
  if (!shift_jis) {
    std::fprintf(stderr, "cannot convert to Shift_JIS: %.*s\n", static_cast<int>(utf8.size()),
                 utf8.data());
    std::abort();
  }
  return *shift_jis;
}
