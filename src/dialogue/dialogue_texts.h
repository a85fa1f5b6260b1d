// The texts of the dialogue, in the order in which they can appear.

#ifndef ZORKAM_DIALOGUE_DIALOGUE_TEXTS_H_
#define ZORKAM_DIALOGUE_DIALOGUE_TEXTS_H_

#include "console/console_text.h"

// The title, a line on what the program does, and an empty line.
constexpr ConsoleText kBanner = console_text(
    "ゾルカム １．０\n"
    "整数を因数の組に分け、素数かどうかを調べます。\n"
    "\n");
constexpr ConsoleText kPrompt = console_text("解析する数字：");
constexpr ConsoleText kWaitLine = console_text("解析中です、お待ち下さい・・・\n");
// Filled with the count of reported pairs.
constexpr ConsoleText kSummary = console_text("\n＝解析終了＝\n%d個の該当がありました。\n");
// Filled with the number as it was read.
constexpr ConsoleText kPrimeLine = console_text("%ldは素数です。\n");
constexpr ConsoleText kClosingText = console_text("＝＝＝＝＝＝\n\nどれかキーを押すと終了します。");

#endif  // ZORKAM_DIALOGUE_DIALOGUE_TEXTS_H_
