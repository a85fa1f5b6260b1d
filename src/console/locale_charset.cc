#include "console/locale_charset.h"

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

// The C locale says nothing of the terminal: it is what a system with no
// locale configured runs in, whatever its terminal shows.
bool names_no_charset(std::string_view name) {
  return name.empty() || name == "C" || name == "POSIX";
}

}  // namespace

bool terminal_takes_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* locale = is_set(lc_all) ? lc_all : is_set(lc_ctype) ? lc_ctype : lang;
  const std::string_view name(locale != nullptr ? locale : "");
  if (names_no_charset(name)) return true;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  // Cut with remove_prefix and remove_suffix, which cannot throw: substr
  // can, and its one throwing function would make the program load the
  // whole C++ runtime library at every start.
  std::string_view codeset = name;
  codeset.remove_prefix(dot + 1);
  const std::size_t at = codeset.find('@');
  if (at != std::string_view::npos) codeset.remove_suffix(codeset.size() - at);
  return equals_ignoring_case(codeset, "utf-8") || equals_ignoring_case(codeset, "utf8");
}
