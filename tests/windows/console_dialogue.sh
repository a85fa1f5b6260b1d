#!/usr/bin/env bash
# At a console the Windows program shows its prompt before the number is
# typed, writes readable Japanese whatever the console's code page, takes
# each typed line whole and waits for one more line before it ends. The
# console is wine's, in a tmux pane; what it shows is read from the screen,
# since wine draws it with cursor and erase sequences.
#
# Usage: console_dialogue.sh WINDOWS_PROGRAM.exe LINUX_PROGRAM

# shellcheck source=tests/windows/windows_checks.sh
. "$(dirname "$0")/windows_checks.sh"
program=$(realpath "$1")
linux_program=$2

# Each console runs in a tmux server of its own, in UTF-8 whatever the
# caller's locale. A server ends once its last session is killed, and a new
# session asked of it meanwhile fails ("server exited unexpectedly"), so a
# new console never reuses the socket of the last one.
console_runs=0
pane_tmux() { LC_ALL=C.UTF-8 tmux -u -L "zorkam-console-$$-$console_runs" "$@"; }
trap 'pane_tmux kill-server 2>/dev/null; rm -rf "$work"' EXIT

# The lines on the screen, without the blanks that end them or the empty
# lines below the last text.
shown() {
  pane_tmux capture-pane -p -t console |
    awk '{ sub(/ +$/, ""); line[NR] = $0; if ($0 != "") last = NR } END { for (i = 1; i <= last; i++) print line[i] }'
}

# await TEXT: succeeds once the screen shows TEXT, fails after 20 seconds.
await() {
  local tries
  for ((tries = 0; tries < 200; tries++)); do
    shown | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# has_ended: the run has ended, and its status is in $work/status.
has_ended() { [ -s "$work/status" ]; }

await_end() {
  local tries
  for ((tries = 0; tries < 200; tries++)); do
    has_ended && return 0
    sleep 0.1
  done
  return 1
}

# start_console [-s]: the program at a console of 120 by 30, its prompt on
# the screen. Keys typed before the program's first read of the console
# can lose their Enter, so nothing is typed before the prompt shows. The
# terminal's suspend key is switched off, for Ctrl+Z to reach the console.
start_console() {
  pane_tmux kill-server 2>/dev/null
  console_runs=$((console_runs + 1))
  rm -f "$work/status"
  pane_tmux new-session -d -s console -x 120 -y 30 \
    "stty susp undef; env -u LC_ALL LANG=C.UTF-8 wine '$program' $*; echo \$? >'$work/status'; sleep 600"
  await "$(text prompt)"
}

type_line() { pane_tmux send-keys -t console -l -- "$1" && pane_tmux send-keys -t console Enter; }

# still_waits NAME: a second later the program has not ended.
still_waits() {
  sleep 1
  if has_ended; then
    fail "$1: the run ended without waiting for one more line"
    return 1
  fi
}

# ends_with_success NAME: the run ends, with status 0.
ends_with_success() {
  if ! await_end; then
    fail "$1: the run did not end"
  elif [ "$(cat "$work/status")" != 0 ]; then
    fail "$1: exit status $(cat "$work/status"), expected 0"
  else
    pass "$1"
  fi
}

# expected_screen NUMBER TYPED: the dialogue for NUMBER as the Linux program
# writes it, with the line TYPED echoed after the prompt.
expected_screen() {
  printf '%s\n' "$1" | "$linux_program" | iconv -f SHIFT_JIS -t UTF-8 | utf8_with_elapsed_zero |
    sed "s/^$(text prompt)/&$2\n/"
  echo
}

# The prompt is on the screen before anything is typed, and the wait line
# is not; the screen then shows the whole dialogue, and the program waits.
check_dialogue_at_console() {
  local name=dialogue_at_console
  if ! start_console; then
    fail "$name: no prompt on the screen"
    return
  fi
  if shown | grep -qF "$(text wait_line)"; then
    fail "$name: the analysis began before a number was typed"
    return
  fi
  type_line 12
  if ! await "$(text closing_text | tail -n 1)"; then
    fail "$name: no closing text on the screen"
    return
  fi
  expected_screen 12 12 >"$work/expected"
  # From the first line of text on; shown leaves no empty lines at the end.
  shown | utf8_with_elapsed_zero | sed '/./,$!d' >"$work/screen"
  if ! diff "$work/expected" "$work/screen" >"$work/diff"; then
    fail "$name: the screen is not the dialogue for 12:"
    head -n 20 "$work/diff" >&2
    return
  fi
  still_waits "$name" || return
  type_line x
  ends_with_success "$name: prompt before the read, readable Japanese, one more line ends it"
}

# A line longer than one read of the console is taken whole: its end is
# not left over to end the wait, which takes a whole long line in turn.
check_long_lines() {
  local name=long_lines long
  long=$(repeated x 5000)
  start_console || { fail "$name: no prompt on the screen"; return; }
  type_line "12$long"
  if ! await "$(text summary 2 | tail -n 1)"; then
    fail "$name: the number 12 before 5000 letters was not analysed"
    return
  fi
  still_waits "$name" || return
  type_line "$long$long"
  ends_with_success "$name: over-long lines are each taken whole"
}

# A line of digits that runs past its 4095th character is cut there, as a
# Linux terminal cuts it, and still ends at its Enter: the number is 0, and
# the line of a 7 typed after it ends the wait rather than joining the
# number (which would then be 7, a prime).
check_over_long_number_line() {
  local name=$1 line=$2
  start_console || { fail "$name: no prompt on the screen"; return; }
  type_line "$line"
  type_line 7
  if ! await "$(text closing_text | tail -n 1)"; then
    fail "$name: no closing text on the screen"
    return
  fi
  if shown | grep -qF "$(text prime_line 7)"; then
    fail "$name: the next line's 7 joined the number"
    return
  fi
  if ! shown | grep -qF "$(text match_line 0 0)" ||
    ! shown | grep -qF "$(text summary 1 | tail -n 1)"; then
    fail "$name: the number was not read as 0"
    return
  fi
  ends_with_success "$name: cut at 4095 characters, ended by its Enter; the next line ends the wait"
}

# A line that starts with Ctrl+Z is the end of input, and the number is 0
# (a line of other characters would read as 0 as well). An end of input
# does not last at a console: the wait reads it again, and another such
# line ends the wait.
check_end_of_input_key() {
  local name=end_of_input_key
  start_console || { fail "$name: no prompt on the screen"; return; }
  pane_tmux send-keys -t console C-z Enter
  if ! await "$(text summary 1 | tail -n 1)" || ! shown | grep -qF "$(text match_line 0 0)"; then
    fail "$name: a line of Ctrl+Z did not read as no number"
    return
  fi
  still_waits "$name" || return
  pane_tmux send-keys -t console C-z Enter
  ends_with_success "$name: a line of Ctrl+Z reads as no number; the wait reads again"
}

# Typed full-width digits arrive as UTF-16 characters outside ASCII: no
# digits, so the number is 0.
check_fullwidth_digits() {
  local name=fullwidth_digits
  start_console || { fail "$name: no prompt on the screen"; return; }
  type_line '１２'
  if ! await "$(text summary 1 | tail -n 1)" || ! shown | grep -qF "$(text match_line 0 0)"; then
    fail "$name: full-width digits were not read as no number"
    return
  fi
  type_line x
  ends_with_success "$name: full-width digits are no digits"
}

# The dots of "-s" reach the console; a line typed while they run stays in
# the console and ends the wait that follows.
check_line_typed_during_dots() {
  local name=line_typed_during_dots
  start_console -s || { fail "$name: no prompt on the screen"; return; }
  type_line 5000
  await '.....' || { fail "$name: no dots on the screen"; return; }
  type_line typed
  local elapsed
  elapsed=$(text elapsed_line 0)
  if shown | grep -qF "${elapsed%%：*}"; then
    fail "$name: the dots ended before a line could be typed during them"
    return
  fi
  if ! await "$(text summary 18 | tail -n 1)"; then
    fail "$name: no summary of the 18 ordered pairs of 5000"
    return
  fi
  ends_with_success "$name: the line typed during the dots ends the wait"
}

check_dialogue_at_console
check_long_lines
check_end_of_input_key
check_fullwidth_digits
check_line_typed_during_dots
for digits in 4096 5000 10000; do
  check_over_long_number_line "number_line_of_$digits" "$(repeated 0 "$digits")"
done
check_over_long_number_line seven_past_the_cut "$(repeated 0 4095)7"

finish
