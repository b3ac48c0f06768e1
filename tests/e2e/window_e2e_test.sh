#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The built program under a real X server: a whole entry typed with the
# keyboard, Go, the Success box, the clipboard read back and decrypted; New
# entry and a Visa number typed straight through while MasterCard is
# selected; the next card typed over a sent one without New entry; F1, and
# Ctrl+X ending the program.
# Usage: window_e2e_test.sh VESKARY_PROGRAM DECODE_CARD_TEXT
set -euo pipefail

program=$1
decoder=$2

fail() {
  echo "end-to-end test: $*" >&2
  exit 1
}

# shellcheck source=tests/e2e/window_session.sh
source "$(dirname "$0")/window_session.sh"

start_session_with_known_settings des-cbc

start_window "$program"

expect_card_text() {
  [[ $1 =~ ^([0-9A-F]{16})+$ ]] || fail "the clipboard holds '$1', not a card text"
  local decoded
  decoded=$("$decoder" "$1")
  [[ $decoded == "$2" ]] || fail "the clipboard decrypts to '$decoded', expected '$2'"
}

# The entry by the keyboard only, starting in the first number box, the
# number in groups with Tab between them, the year by its place in the list.
xdotool type 5555
for group in 5555 5555 4444; do
  xdotool key Tab
  xdotool type "$group"
done
type_rest_of_entry 06 123 'jane q public'
xdotool key alt+g
hex=$(accept_success)
year=$(record_year "$("$decoder" "$hex")")
[[ $year =~ ^[0-9]{4}$ ]] || fail "the fourth year listed reads back as '$year'"
expect_card_text "$hex" "$(printf '%s\n%s' "090${year}123065555555555554444" "JANE Q PUBLIC")"

# New entry, then a Visa number typed without a pause into the first box
# while MasterCard is selected again: the digits choose Visa. New entry put
# the expiry back to this month, so it is typed again, as printed on the
# card: month 6 and a two-digit year. Enter is Go.
xdotool windowfocus --sync "$main_window"
xdotool key ctrl+n
xdotool type 4111111111111111
xdotool key Tab
xdotool type 6
xdotool key Tab
xdotool type "${year: -2}"
xdotool key Tab
xdotool type 321
xdotool key Tab
xdotool type 'lee'
xdotool key Return
hex=$(accept_success)
expect_card_text "$hex" "$(printf '%s\n%s' "091${year}321064111111111111111" "LEE")"

# Without New entry, the next caller's card typed at a fast typist's speed
# over the one just sent, from a click into the right part of the first
# number box: the card text carries exactly the new card, its expiry chosen
# again, the year in full, never digits or fields of the last one.
xdotool windowfocus --sync "$main_window"
xdotool mousemove --window "$main_window" 178 120 click 1
xdotool type --delay 30 5105105105105100
xdotool key Tab
xdotool type --delay 30 07
xdotool key Tab
xdotool type --delay 30 "$year"
xdotool key Tab
xdotool type --delay 30 456
xdotool key Tab
xdotool type --delay 30 'maria kowalski'
xdotool key Return
hex=$(accept_success)
expect_card_text "$hex" "$(printf '%s\n%s' "090${year}456075105105105105100" "MARIA KOWALSKI")"

# F1 brings up the help window, found beside the program.
xdotool windowfocus --sync "$main_window"
xdotool key F1
wait_for_window '^Veskary Help$' > /dev/null || fail "F1 did not show the help window"

# A change to the entry sent starts the next entry and takes the card text
# off the clipboard; the name typed is all the next entry holds.
xdotool windowfocus --sync "$main_window"
xdotool key End BackSpace
[[ -z $(xclip -o -selection clipboard 2> /dev/null) ]] || fail "the card text stayed on the clipboard after its entry changed"
xdotool type 'kim'

# Ctrl+X from inside the name box, nothing selected: with card details on
# screen the window first asks, No being the default; Escape keeps the
# entry, Yes ends the program, help window and all.
answer_quit_question Escape
sleep 0.5
kill -0 "$program_pid" 2> /dev/null || fail "Escape on the question did not keep the entry"
answer_quit_question alt+y
expect_program_ended
echo "end-to-end: ok"
