#include "reference_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>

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
    ADD_FAILURE() << "cannot convert to Shift_JIS: " << utf8;
    return "";
  }
  return *shift_jis;
}

std::string with_elapsed_zero(std::string output, bool utf8) {
  const std::string one_second = "解析時間：1秒\n";
  const std::string zero_seconds = "解析時間：0秒\n";
  const std::string one = utf8 ? one_second : to_shift_jis(one_second);
  const std::string zero = utf8 ? zero_seconds : to_shift_jis(zero_seconds);
  const std::size_t at = output.find(one);
  if (at != std::string::npos) output.replace(at, one.size(), zero);
  return output;
}
