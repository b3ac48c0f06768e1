# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# The card entry window under a private X server, driven as a clerk drives
# it. Sourced by a script that defines fail. start_window sets program_pid
# and main_window.

for tool in Xvfb xdotool xclip; do
  command -v "$tool" > /dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done

# shellcheck source=scripts/lib/work_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/work_session.sh"
# shellcheck source=scripts/lib/private_xvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/private_xvfb.sh"
# shellcheck source=tests/support/known_answers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/known_answers.sh"

# Starts the X server and points the program at a private settings file
# of the known-answer section named (a card text format).
start_session_with_known_settings() {
  start_xvfb 1280x800
  known_settings "$1" > "$work/veskary.conf"
  chmod 600 "$work/veskary.conf"
  export VESKARY_CONFIG=$work/veskary.conf
}

# The first visible window whose title matches, once there is one.
wait_for_window() {
  local found
  found=$(timeout 20 xdotool search --sync --onlyvisible --name "$1") || return 1
  printf '%s\n' "${found%%$'\n'*}"
}

# Starts the program in the work folder and waits for its window.
start_window() {
  (cd "$work" && exec "$1") > "$work/veskary.log" 2>&1 &
  program_pid=$!
  started+=("$program_pid")
  main_window=$(wait_for_window '^Veskary$') || fail "the Veskary window did not appear: $(cat "$work/veskary.log")"
  xdotool windowfocus --sync "$main_window"
}

# The year list offers this year and the nine after it, by the window's own
# clock, so a script chooses a year by its place there and never by a date
# of its own: these keys, in the list, choose the fourth (this year and
# three). The card text made says which year that was (record_year).
fourth_year_keys=(Home Down Down Down)

# record_year RECORD: the expiry year of a card record as decode_card_text
# prints it.
record_year() { printf '%s\n' "${1:3:4}"; }

# From the last number box, as a clerk does by Tab: the expiry month, the
# fourth year listed, the CSC and the name.
type_rest_of_entry() {
  xdotool key Tab
  xdotool type "$1"
  xdotool key Tab "${fourth_year_keys[@]}"
  xdotool key Tab
  xdotool type "$2"
  xdotool key Tab
  xdotool type "$3"
}

# Waits for the Success box, closes it with Enter and prints the clipboard,
# which must ask clipboard histories to skip it.
accept_success() {
  local box hint
  box=$(wait_for_window '^Success$') || fail "no Success box appeared: $(cat "$work/veskary.log")"
  hint=$(xclip -o -selection clipboard -t x-kde-passwordManagerHint)
  [[ $hint == secret ]] || fail "the clipboard does not ask histories to skip the card text (hint '$hint')"
  xclip -o -selection clipboard
  xdotool windowfocus --sync "$box"
  xdotool key Return
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Success$' > /dev/null || return 0
    sleep 0.1
  done
  fail "the Success box did not close"
}

# Ctrl+X in the main window while card details are on screen: the window
# must ask before it quits; the question is answered with the given key.
answer_quit_question() {
  local question
  xdotool windowfocus --sync "$main_window"
  xdotool key ctrl+x
  sleep 1
  kill -0 "$program_pid" 2> /dev/null || fail "Ctrl+X quit without asking while card details were on screen"
  question=$(timeout 20 xdotool search --sync --onlyvisible --name '^Veskary$' | grep -v -x "$main_window" | head -n 1)
  [[ -n $question ]] || fail "Ctrl+X did not ask before discarding the entry"
  xdotool windowfocus --sync "$question"
  xdotool key "$1"
}

# Waits for the program to end, and fails when it does not or fails.
expect_program_ended() {
  local status=0
  for _ in $(seq 200); do
    kill -0 "$program_pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2> /dev/null && fail "Ctrl+X did not end the program"
  wait "$program_pid" || status=$?
  [[ $status -eq 0 ]] || fail "the program ended with status $status: $(cat "$work/veskary.log")"
}
