// One run of the program: the banner, the number, one sweep, the summary
// and the final wait.

#ifndef ZORKAM_DIALOGUE_DIALOGUE_H_
#define ZORKAM_DIALOGUE_DIALOGUE_H_

// Runs the whole dialogue on the open console and returns the exit status:
// 0 when it completed with all of its output written, else 1.
int run_dialogue(int argument_count, const char* const* arguments);

#endif  // ZORKAM_DIALOGUE_DIALOGUE_H_
