#include "console/locale_charset.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace {

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

bool equals_ignoring_case(std::string_view text, std::string_view lower_case) {
  if (text.size() != lower_case.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char lowered = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lowered != lower_case[i]) return false;
  }
  return true;
}

bool is_one_of(std::string_view codeset, std::initializer_list<std::string_view> lower_case) {
  return std::any_of(lower_case.begin(), lower_case.end(), [codeset](std::string_view name) {
    return equals_ignoring_case(codeset, name);
  });
}

// The C locale says nothing of the terminal: it is what a system with no
// locale configured runs in, whatever its terminal shows.
bool names_no_charset(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX";
}

// The codeset of the locale `name`, empty when it has none. Cut with
// remove_prefix and remove_suffix, which cannot throw: substr can, and its
// one throwing function would make the program load the whole C++ runtime
// library at every start.
std::string_view codeset_of(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::size_t modifier = name.find('@');
  if (dot == std::string_view::npos || dot > modifier) return {};
  std::string_view codeset = name;
  if (modifier != std::string_view::npos) codeset.remove_suffix(name.size() - modifier);
  codeset.remove_prefix(dot + 1);
  return codeset;
}

}  // namespace

TextEncoding terminal_encoding(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* locale = is_set(lc_all) ? lc_all : is_set(lc_ctype) ? lc_ctype : lang;
  const std::string_view name(locale != nullptr ? locale : "");
  if (names_no_charset(name)) return TextEncoding::utf8;
  if (name == "ja_JP") return TextEncoding::euc_jp;
  const std::string_view codeset = codeset_of(name);
  if (is_one_of(codeset, {"utf-8", "utf8"})) return TextEncoding::utf8;
  if (is_one_of(codeset, {"eucjp", "euc-jp", "ujis"})) return TextEncoding::euc_jp;
  return TextEncoding::shift_jis;
}
