#!/usr/bin/env bash
# At a console the Windows program shows its prompt before the number is
# typed, writes readable Japanese whatever the console's code page, takes
# each typed line whole and waits for one more line before it ends. The
# console is wine's, in a tmux pane; what it shows is read from the screen,
# since wine draws it with cursor and erase sequences.
#
# Usage: console_dialogue.sh WINDOWS_PROGRAM.exe

# shellcheck source=tests/windows/windows_checks.sh
. "$(dirname "$0")/windows_checks.sh"
program_command=(wine "$(realpath "$1")")

# Each console runs in a tmux server of its own, in UTF-8 whatever the
# caller's locale. A server ends once its last session is killed, and a new
# session asked of it meanwhile fails ("server exited unexpectedly"), so a
# new console never reuses the socket of the last one.
console_runs=0
pane_tmux() { LC_ALL=C.UTF-8 tmux -u -L "zorkam-console-$$-$console_runs" "$@"; }
# What the program writes goes to the pane, which keeps tmux's history of
# 2000 lines at most: the files of this test stay small whatever it writes.
trap 'pane_tmux kill-server 2>/dev/null; scratch_remove' EXIT

# The lines on the screen from the first, without the blanks that end them
# or the empty lines below the last text. A wide character takes two cells
# of the pane, but one of the console: a line that the pane breaks is
# joined again.
shown() { pane_tmux capture-pane -p -J -S - -t console | trimmed; }
trimmed() {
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

# start_console [ARGUMENT...]: the program at a console of 120 by 120, its
# prompt on the screen. The console shows no more of the line being typed
# than its window holds, and the longest typed line, 10000 characters,
# takes 84 lines. Keys typed before the program's first read of the console
# can lose their Enter, so nothing is typed before the prompt shows. The
# terminal's suspend key is switched off, for Ctrl+Z to reach the console.
start_console() {
  pane_tmux kill-server 2>/dev/null
  console_runs=$((console_runs + 1))
  rm -f "$work/status"
  pane_tmux new-session -d -s console -x 120 -y 120 \
    "stty susp undef; env -u LC_ALL LANG=C.UTF-8 $(printf '%q ' "${program_command[@]}" "$@");
     echo \$? >$(printf '%q' "$work/status"); sleep 600"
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

# as_console_shows < TEXT: UTF-8 TEXT as the console lays it out, in lines
# of at most 120 characters, each character one cell, each tab the blanks
# up to the next multiple of 8; then as shown gives it. Read byte by byte:
# the bytes after the first of a character take no cell.
as_console_shows() {
  awk -v width=120 '{
    line = ""
    cells = 0
    for (i = 1; i <= length($0); i++) {
      c = substr($0, i, 1)
      if (c ~ /[\200-\277]/) { line = line c; continue }
      if (c == "\t") { c = substr("        ", 1, 8 - cells % 8) }
      for (j = 1; j <= length(c); j++) {
        if (cells == width) { print line; line = ""; cells = 0 }
        line = line substr(c, j, 1)
        cells++
      }
    }
    print line
  }' | trimmed
}

# type_keys INPUT: types a case's input (tests/support/dialogue_cases.sh) at the
# console: an end of input is a line that starts with Ctrl+Z.
type_keys() {
  local key
  while IFS= read -r key; do
    case $key in
      text\ *) pane_tmux send-keys -t console -l -- "${key#text }" ;;
      enter) pane_tmux send-keys -t console Enter ;;
      end) pane_tmux send-keys -t console C-z Enter ;;
    esac
  done < <(case_keys "$1")
}

# check_console_case NAME SWEEP NUMBER INPUT [ARGUMENT...]: a case of the
# table at a console. The prompt is on the screen before anything is
# typed, and the wait line is not. Once the input is typed, the screen
# shows exactly the dialogue for NUMBER in SWEEP, with the echo of what was
# typed (Ctrl+Z as "^Z"); the program then waits, and one more line ends
# it with status 0: a line that starts with Ctrl+Z where the input ended
# so, the console being read again after an end of input.
check_console_case() {
  local name=$1 sweep=$2 number=$3 input=$4 verbose='' typed
  shift 4
  [ "$sweep" = standard ] || verbose=verbose
  if ! start_console "$@"; then
    fail "$name: no prompt on the screen"
    return
  fi
  if shown | grep -qF "$(text wait_line)"; then
    fail "$name: the analysis began before a number was typed"
    return
  fi
  type_keys "$input"
  if ! await "$(text closing_text | tail -n 1)"; then
    fail "$name: no closing text on the screen"
    return
  fi
  # The echo, with a mark behind it so that its last line end stays.
  typed=$(case_bytes "${input%'{end}'}" && { [[ $input != *'{end}' ]] || printf '^Z\n'; } && echo .)
  expected_screen "$number" "${typed%.}" "$verbose" | as_console_shows >"$work/expected"
  shown | utf8_with_elapsed_zero >"$work/screen"
  if ! diff "$work/expected" "$work/screen" >"$work/diff"; then
    fail "$name: the screen is not the dialogue for $number:"
    cut -c 1-200 "$work/diff" | head -n 20 >&2
    return
  fi
  still_waits "$name" || return
  # After an end of input, another one ends the wait.
  if [[ $input == *'{end}' ]]; then
    pane_tmux send-keys -t console C-z Enter
  else
    type_line wait
  fi
  ends_with_success "$name: the dialogue for $number, and one more line ends it"
}

# The wait takes a line longer than one read of the console whole.
check_long_line_ends_wait() {
  local name=long_line_ends_wait
  start_console || { fail "$name: no prompt on the screen"; return; }
  type_line 12
  if ! await "$(text closing_text | tail -n 1)"; then
    fail "$name: no closing text on the screen"
    return
  fi
  type_line "$(repeated x 10000)"
  ends_with_success "$name: a line of 10000 characters ends the wait"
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

for_each_dialogue_case console check_console_case || fail "tests/dialogue_cases.txt cannot be read"
check_long_line_ends_wait
check_line_typed_during_dots

finish
