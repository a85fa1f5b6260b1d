// A text of the program's dialogue, in each of the encodings it can be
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

#include "console/euc_jp.h"
#include "console/shift_jis.h"

inline constexpr int kMostPlaceholders = 2;
// Every text's bytes are followed by this many readable bytes, so that the
// console can copy short pieces in whole blocks.
inline constexpr std::size_t kTextPadding = 16;

// The encodings the texts are written in: Shift_JIS, the program's own, for
// files and pipes; at a terminal, the one its locale asks for.
enum class TextEncoding : std::uint8_t { shift_jis, utf8, euc_jp };
inline constexpr std::size_t kTextEncodings = 3;

// Room for a text's bytes in every encoding, one form after the other, and
// the padding after the last; a text that does not fit stops the build.
inline constexpr std::size_t kTextRoom = 256;

// One encoding of a text, split at its placeholders: piece 0, value,
// piece 1, value, piece 2; `placeholders` says how many values there are.
struct TextForm {
  std::uint16_t size;
  std::uint16_t piece_start[kMostPlaceholders + 1];  // where in ConsoleText::bytes
  std::uint16_t piece_size[kMostPlaceholders + 1];
  std::uint8_t placeholders;
  bool short_pieces;  // no piece is longer than kTextPadding
};

// A text in every encoding, its bytes held in itself: a text is a plain
// constant that the program's loader need not relocate, however many forms
// it has. Made by console_text, below.
struct ConsoleText {
  TextForm forms[kTextEncodings];  // in the order of TextEncoding
  // The forms one after the other: each is followed by at least
  // kTextPadding readable bytes, the next form's or the last padding.
  char bytes[kTextRoom];

  constexpr const TextForm& in(TextEncoding encoding) const {
    return forms[static_cast<std::size_t>(encoding)];
  }

  // Where piece `i` of `form` begins.
  constexpr const char* piece(const TextForm& form, int i) const {
    return bytes + form.piece_start[i];
  }

  // The text in `encoding` as written in the source, placeholders included.
  constexpr std::string_view whole(TextEncoding encoding) const {
    return {piece(in(encoding), 0), in(encoding).size};
  }

  // No piece of any form is longer than kTextPadding.
  constexpr bool has_short_pieces() const {
    // NOLINTNEXTLINE(readability-use-anyofallof): std::all_of is constexpr from C++20 only
    for (const TextForm& form : forms) {
      if (!form.short_pieces) return false;
    }
    return true;
  }
};

namespace console_text_detail {

// Not constexpr on purpose: reaching one during constant evaluation stops
// the compilation, naming the problem in the error.
inline std::uint8_t too_many_placeholders() { return 0; }
inline std::size_t text_longer_than_its_room() { return 0; }

// The form of the `size` bytes at `text`, which start at `start` in their
// ConsoleText's bytes.
constexpr TextForm split_at_placeholders(const char* text, std::size_t start, std::size_t size) {
  TextForm form{static_cast<std::uint16_t>(size), {}, {}, 0, true};
  std::size_t piece_start = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] != '%') continue;
    if (form.placeholders == kMostPlaceholders) form.placeholders = too_many_placeholders();
    form.piece_start[form.placeholders] = static_cast<std::uint16_t>(start + piece_start);
    form.piece_size[form.placeholders] = static_cast<std::uint16_t>(i - piece_start);
    ++form.placeholders;
    i += (i + 1 < size && text[i + 1] == 'l') ? 2 : 1;  // past "%ld" or "%d"
    piece_start = i + 1;
  }
  form.piece_start[form.placeholders] = static_cast<std::uint16_t>(start + piece_start);
  form.piece_size[form.placeholders] = static_cast<std::uint16_t>(size - piece_start);
  for (int i = 0; i <= form.placeholders; ++i) {
    if (form.piece_size[i] > kTextPadding) form.short_pieces = false;
  }
  return form;
}

// Puts the `size` bytes at `form_bytes` into `text` at *end as its form in
// `encoding`, and moves *end past them.
constexpr void add_form(ConsoleText* text, TextEncoding encoding, const char* form_bytes,
                        std::size_t size, std::size_t* end) {
  if (*end + size + kTextPadding > kTextRoom) *end = text_longer_than_its_room();
  for (std::size_t i = 0; i < size; ++i) text->bytes[*end + i] = form_bytes[i];
  text->forms[static_cast<std::size_t>(encoding)] = split_at_placeholders(form_bytes, *end, size);
  *end += size;
}

}  // namespace console_text_detail

// A text, written once as a UTF-8 literal, with its Shift_JIS and EUC-JP
// bytes made by the compiler:
//   constexpr ConsoleText kPrompt = console_text("解析する数字：");
template <std::size_t N>
constexpr ConsoleText console_text(const char (&literal)[N]) {
  using console_text_detail::add_form;
  ConsoleText text{};
  std::size_t end = 0;
  add_form(&text, TextEncoding::utf8, literal, N - 1, &end);  // N counts the terminating NUL
  const EncodedBytes<N> shift_jis = encode_shift_jis<N>(literal);
  add_form(&text, TextEncoding::shift_jis, shift_jis.bytes, shift_jis.size, &end);
  const EncodedBytes<N> euc_jp = encode_euc_jp<N>(literal);
  add_form(&text, TextEncoding::euc_jp, euc_jp.bytes, euc_jp.size, &end);
  return text;
}

#endif  // ZORKAM_CONSOLE_CONSOLE_TEXT_H_
