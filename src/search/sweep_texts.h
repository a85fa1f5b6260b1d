// The lines the sweeps write.

#ifndef ZORKAM_SEARCH_SWEEP_TEXTS_H_
#define ZORKAM_SEARCH_SWEEP_TEXTS_H_

#include "console/console_text.h"

// A reported pair in the standard sweep: first and second factor.
constexpr StaticText kMatchLine{"該当：%ld × %ld\n"};
static_assert(kMatchLine.text.utf8.short_pieces && kMatchLine.text.shift_jis.short_pieces,
              "console_write_each copies each piece of a match line as one 16-byte block");
// A reported pair in the verbose sweep: first and second factor.
constexpr StaticText kVerboseMatchLine{"該当：\t%ld * %ld\n"};
// The analysis time in whole seconds, each sweep's last line.
constexpr StaticText kElapsedLine{"解析時間：%d秒\n"};
// One trial step of the verbose sweep.
inline constexpr char kProgressDot = '.';

#endif  // ZORKAM_SEARCH_SWEEP_TEXTS_H_
