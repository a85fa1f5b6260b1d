// A text of the program's dialogue, in both of the encodings it can be
// written in.
//
// A text may hold up to two placeholders, "%d" or "%ld", each filled with a
// signed 32-bit value in decimal when the text is written. Texts are
// constants of the program; nothing read from outside ever becomes one.

#ifndef ZORKAM_CONSOLE_CONSOLE_TEXT_H_
#define ZORKAM_CONSOLE_CONSOLE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/shift_jis.h"

inline constexpr int kMostPlaceholders = 2;
// Every text's bytes are followed by this many readable bytes, so that the
// console can copy short pieces in whole blocks.
inline constexpr std::size_t kTextPadding = 16;

// One encoding of a text, split at its placeholders: piece 0, value,
// piece 1, value, piece 2; `placeholders` says how many values there are.
struct TextForm {
  const char* bytes;
  std::uint16_t size;
  std::uint16_t piece_start[kMostPlaceholders + 1];
  std::uint16_t piece_size[kMostPlaceholders + 1];
  int placeholders;
  bool short_pieces;  // no piece is longer than kTextPadding

  // The text as written in the source, placeholders included.
  constexpr std::string_view whole() const { return {bytes, size}; }
};

struct ConsoleText {
  TextForm utf8;
  TextForm shift_jis;
};

namespace console_text_detail {

inline int too_many_placeholders() { return 0; }  // not constexpr: stops the compilation

constexpr TextForm split_at_placeholders(const char* bytes, std::size_t size) {
  TextForm form{bytes, static_cast<std::uint16_t>(size), {}, {}, 0, true};
  std::size_t piece_start = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != '%') continue;
    if (form.placeholders == kMostPlaceholders) form.placeholders += too_many_placeholders();
    form.piece_start[form.placeholders] = static_cast<std::uint16_t>(piece_start);
    form.piece_size[form.placeholders] = static_cast<std::uint16_t>(i - piece_start);
    ++form.placeholders;
    i += (i + 1 < size && bytes[i + 1] == 'l') ? 2 : 1;  // past "%ld" or "%d"
    piece_start = i + 1;
  }
  form.piece_start[form.placeholders] = static_cast<std::uint16_t>(piece_start);
  form.piece_size[form.placeholders] = static_cast<std::uint16_t>(size - piece_start);
  for (int i = 0; i <= form.placeholders; ++i) {
    if (form.piece_size[i] > kTextPadding) form.short_pieces = false;
  }
  return form;
}

}  // namespace console_text_detail

// Holds one text, written once as a UTF-8 literal, with its Shift_JIS bytes
// made by the compiler:  constexpr StaticText kPrompt{"解析する数字："};
template <std::size_t N>
struct StaticText {
  char utf8[N + kTextPadding] = {};
  ShiftJisBytes<N + kTextPadding> shift_jis;
  ConsoleText text;  // refers to the two arrays above: never copy a StaticText

  explicit constexpr StaticText(const char (&literal)[N])
      : shift_jis(encode_shift_jis<N + kTextPadding>(literal)), text{} {
    for (std::size_t i = 0; i < N; ++i) utf8[i] = literal[i];
    text = {console_text_detail::split_at_placeholders(utf8, N - 1),
            console_text_detail::split_at_placeholders(shift_jis.bytes, shift_jis.size)};
  }
  StaticText(const StaticText&) = delete;
  StaticText& operator=(const StaticText&) = delete;

  // Implicit, so that a StaticText is passed wherever a text is expected.
  // NOLINTNEXTLINE(google-explicit-constructor)
  constexpr operator const ConsoleText&() const { return text; }
};

#endif  // ZORKAM_CONSOLE_CONSOLE_TEXT_H_
