// Compile-time conversion of the program's UTF-8 texts to Shift_JIS.
//
// The texts are kept readable in the source as UTF-8; their Shift_JIS bytes
// are produced by the compiler from a table of the characters the texts use,
// so nothing is converted at run time. Every character in the table is one
// of JIS X 0208 and has the same code in Shift_JIS and in code page 932; the
// table is the texts' one list of characters, from which their other
// double-byte encoding, EUC-JP, is made too (console/euc_jp.h).

#ifndef ZORKAM_CONSOLE_SHIFT_JIS_H_
#define ZORKAM_CONSOLE_SHIFT_JIS_H_

#include <cstddef>
#include <cstdint>

struct ShiftJisCode {
  char32_t code_point;
  std::uint16_t shift_jis;
};

// Sorted by code point. A text that uses a character missing here does not
// compile: add the character with its two Shift_JIS bytes.
constexpr ShiftJisCode kShiftJisCodes[] = {
    {0x00D7, 0x817E},  // ×
    {0x3001, 0x8141},  // 、
    {0x3002, 0x8142},  // 。
    {0x3042, 0x82A0},  // あ
    {0x3044, 0x82A2},  // い
    {0x3046, 0x82A4},  // う
    {0x304A, 0x82A8},  // お
    {0x304B, 0x82A9},  // か
    {0x304C, 0x82AA},  // が
    {0x3051, 0x82AF},  // け
    {0x3055, 0x82B3},  // さ
    {0x3057, 0x82B5},  // し
    {0x3059, 0x82B7},  // す
    {0x305F, 0x82BD},  // た
    {0x3061, 0x82BF},  // ち
    {0x3067, 0x82C5},  // で
    {0x3068, 0x82C6},  // と
    {0x3069, 0x82C7},  // ど
    {0x306B, 0x82C9},  // に
    {0x306E, 0x82CC},  // の
    {0x306F, 0x82CD},  // は
    {0x3079, 0x82D7},  // べ
    {0x307E, 0x82DC},  // ま
    {0x308A, 0x82E8},  // り
    {0x308B, 0x82E9},  // る
    {0x308C, 0x82EA},  // れ
    {0x3092, 0x82F0},  // を
    {0x30AB, 0x834A},  // カ
    {0x30AD, 0x834C},  // キ
    {0x30BE, 0x835D},  // ゾ
    {0x30E0, 0x8380},  // ム
    {0x30EB, 0x838B},  // ル
    {0x30FB, 0x8145},  // ・
    {0x30FC, 0x815B},  // ー
    {0x4E0B, 0x89BA},  // 下
    {0x4E2D, 0x9286},  // 中
    {0x4E86, 0x97B9},  // 了
    {0x500B, 0x8CC2},  // 個
    {0x5206, 0x95AA},  // 分
    {0x56E0, 0x88F6},  // 因
    {0x5B57, 0x8E9A},  // 字
    {0x5F53, 0x9396},  // 当
    {0x5F85, 0x91D2},  // 待
    {0x62BC, 0x899F},  // 押
    {0x6570, 0x9094},  // 数
    {0x6574, 0x90AE},  // 整
    {0x6642, 0x8E9E},  // 時
    {0x6790, 0x90CD},  // 析
    {0x79D2, 0x9562},  // 秒
    {0x7D20, 0x9166},  // 素
    {0x7D42, 0x8F49},  // 終
    {0x7D44, 0x9167},  // 組
    {0x89E3, 0x89F0},  // 解
    {0x8A72, 0x8A59},  // 該
    {0x8ABF, 0x92B2},  // 調
    {0x9593, 0x8AD4},  // 間
    {0xFF0E, 0x8144},  // ．
    {0xFF10, 0x824F},  // ０
    {0xFF11, 0x8250},  // １
    {0xFF1A, 0x8146},  // ：
    {0xFF1D, 0x8181},  // ＝
};

namespace shift_jis_detail {

// Not constexpr on purpose: reaching it during constant evaluation stops the
// compilation, naming the problem in the error.
inline std::uint16_t character_missing_from_shift_jis_table() { return 0; }
inline char32_t malformed_utf8_in_text() { return 0; }

constexpr std::uint16_t code_of(char32_t code_point) {
  for (const ShiftJisCode& entry : kShiftJisCodes) {
    if (entry.code_point == code_point) return entry.shift_jis;
  }
  return character_missing_from_shift_jis_table();
}

// Decodes the UTF-8 sequence at text[*at] (two or three bytes; the texts use
// nothing beyond the Basic Multilingual Plane) and moves *at past it.
constexpr char32_t decode_multibyte(const char* text, std::size_t* at) {
  const auto lead = static_cast<unsigned char>(text[*at]);
  const auto next = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[*at + k]) & 0x3F);
  };
  if ((lead & 0xE0) == 0xC0) {
    const char32_t code_point = (static_cast<char32_t>(lead & 0x1F) << 6) | next(1);
    *at += 2;
    return code_point;
  }
  if ((lead & 0xF0) == 0xE0) {
    const char32_t code_point =
        (static_cast<char32_t>(lead & 0x0F) << 12) | (next(1) << 6) | next(2);
    *at += 3;
    return code_point;
  }
  return malformed_utf8_in_text();
}

}  // namespace shift_jis_detail

// A text's bytes in one of the double-byte encodings, in a buffer of fixed
// capacity.
template <std::size_t Capacity>
struct EncodedBytes {
  char bytes[Capacity] = {};
  std::size_t size = 0;
};

// Converts the literal `utf8` into a buffer of Capacity bytes (at least N):
// ASCII as it is, every other character as the two bytes that
// `bytes_of(shift_jis)` makes of its Shift_JIS code.
template <std::size_t Capacity, std::size_t N, typename BytesOf>
constexpr EncodedBytes<Capacity> encode_double_byte(const char (&utf8)[N], BytesOf bytes_of) {
  static_assert(Capacity >= N, "no character takes more bytes in these encodings than in UTF-8");
  EncodedBytes<Capacity> out;
  std::size_t at = 0;
  while (at + 1 < N) {  // N counts the terminating NUL
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
      out.bytes[out.size++] = utf8[at++];
      continue;
    }
    const std::uint16_t code =
        bytes_of(shift_jis_detail::code_of(shift_jis_detail::decode_multibyte(utf8, &at)));
    out.bytes[out.size++] = static_cast<char>(code >> 8);
    out.bytes[out.size++] = static_cast<char>(code & 0xFF);
  }
  return out;
}

// The Shift_JIS bytes of the literal `utf8`.
template <std::size_t Capacity, std::size_t N>
constexpr EncodedBytes<Capacity> encode_shift_jis(const char (&utf8)[N]) {
  return encode_double_byte<Capacity>(utf8, [](std::uint16_t shift_jis) { return shift_jis; });
}

#endif  // ZORKAM_CONSOLE_SHIFT_JIS_H_
