#include "console/console.h"
#include "dialogue/dialogue.h"

int main(int argc, char** argv) {
  console_open_standard();
  return run_dialogue(argc, argv);
}
