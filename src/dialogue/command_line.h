// The program's one option.

#ifndef ZORKAM_DIALOGUE_COMMAND_LINE_H_
#define ZORKAM_DIALOGUE_COMMAND_LINE_H_

// True when the command line is the program's name and exactly "-s": the
// verbose sweep. Anything else, with no message, is the standard sweep.
bool choose_sweep_mode(int argument_count, const char* const* arguments);

#endif  // ZORKAM_DIALOGUE_COMMAND_LINE_H_
