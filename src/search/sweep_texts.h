// The lines the sweeps write.

#ifndef ZORKAM_SEARCH_SWEEP_TEXTS_H_
#define ZORKAM_SEARCH_SWEEP_TEXTS_H_

#include "console/console_text.h"

// A reported pair in the standard sweep: first and second factor.
constexpr ConsoleText kMatchLine = console_text("該当：%ld × %ld\n");
static_assert(kMatchLine.has_short_pieces(),
              "console_write_each copies each piece of a match line as one 16-byte block");
// A reported pair in the verbose sweep: first and second factor.
constexpr ConsoleText kVerboseMatchLine = console_text("該当：\t%ld * %ld\n");
// The analysis time in whole seconds, each sweep's last line.
constexpr ConsoleText kElapsedLine = console_text("解析時間：%d秒\n");
// One trial step of the verbose sweep.
inline constexpr char kProgressDot = '.';

#endif  // ZORKAM_SEARCH_SWEEP_TEXTS_H_
