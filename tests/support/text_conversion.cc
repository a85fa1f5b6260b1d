#include "tests/support/text_conversion.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

#ifdef _WIN32
#include <windows.h>

#include <cstring>
#else
#include <iconv.h>
#endif

namespace {

#ifdef _WIN32

// Windows has no iconv: its own conversions through UTF-16, by code page.
// Code page 932 is the Shift_JIS of the program's texts; 20932 is EUC-JP.
UINT code_page_of(const char* charset) {
  if (std::strcmp(charset, "UTF-8") == 0) return CP_UTF8;
  if (std::strcmp(charset, "SHIFT_JIS") == 0 || std::strcmp(charset, "CP932") == 0) return 932;
  if (std::strcmp(charset, "EUC-JP") == 0) return 20932;
  return 0;
}

std::optional<std::wstring> to_utf16(std::string_view text, UINT code_page) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int wide =
      MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring out(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), wide);
  return out;
}

std::optional<std::string> from_utf16(const std::wstring& text, UINT code_page) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // No best fit: a character without an exact code fails instead of being
  // approximated, as iconv does.
  const DWORD flags = code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL defaulted = FALSE;
  BOOL* const used_default = code_page == CP_UTF8 ? nullptr : &defaulted;
  const int bytes =
      WideCharToMultiByte(code_page, flags, text.data(), size, nullptr, 0, nullptr, used_default);
  if (bytes <= 0 || defaulted) return std::nullopt;
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(code_page, flags, text.data(), size, out.data(), bytes, nullptr, nullptr);
  return out;
}

#else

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

#endif

}  // namespace

std::optional<std::string> iconv_convert(std::string_view text, const char* from, const char* to) {
#ifdef _WIN32
  const UINT from_page = code_page_of(from);
  const UINT to_page = code_page_of(to);
  if (from_page == 0 || to_page == 0) return std::nullopt;
  const std::optional<std::wstring> wide = to_utf16(text, from_page);
  if (!wide) return std::nullopt;
  return from_utf16(*wide, to_page);
#else
  const iconv_t converter = iconv_open(to, from);
  if (!is_open(converter)) return std::nullopt;
  std::optional<std::string> converted = convert_with(converter, text);
  iconv_close(converter);
  return converted;
#endif
}

namespace {

// `utf8` converted to `charset`, or the end of the test program.
std::string converted_or_abort(std::string_view utf8, const char* charset) {
#ifdef _WIN32
  std::optional<std::string> converted = iconv_convert(utf8, "UTF-8", charset);
#else
  // Kept open, one converter a charset, to the end of the run: the fuzzers
  // convert every dialogue they check. Never destroyed, so that the
  // converters stay reachable and the leak checker sees no leak.
  static auto* const converters = new std::map<std::string, iconv_t, std::less<> >;
  auto found = converters->find(std::string_view(charset));
  if (found == converters->end()) {
    found = converters->emplace(charset, iconv_open(charset, "UTF-8")).first;
  }
  std::optional<std::string> converted;
  if (is_open(found->second)) converted = convert_with(found->second, utf8);
#endif
  if (!converted) {
    std::fprintf(stderr, "cannot convert to %s: %.*s\n", charset, static_cast<int>(utf8.size()),
                 utf8.data());
    std::abort();
  }
  return *converted;
}

}  // namespace

std::string to_shift_jis(std::string_view utf8) { return converted_or_abort(utf8, "SHIFT_JIS"); }

std::string in_encoding(std::string_view utf8, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::utf8:
      return std::string(utf8);
    case TextEncoding::euc_jp:
      return converted_or_abort(utf8, "EUC-JP");
    case TextEncoding::shift_jis:
      break;
  }
  return to_shift_jis(utf8);
}

const char* encoding_name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::utf8:
      return "UTF-8";
    case TextEncoding::euc_jp:
      return "EUC-JP";
    case TextEncoding::shift_jis:
      break;
  }
  return "Shift_JIS";
}
