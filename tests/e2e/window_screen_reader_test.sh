#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The built program as a blind clerk hears it: Orca, the screen reader,
# under a private X server with openbox, its own session and accessibility
# buses and a silent speech server, while the keyboard goes through every
# control, chooses the expiry by arrow keys and digits, marks a field, and
# runs Go once into the "Error" box and once into the "Success" box. What
# Orca says must name each control, its value and each new value, a marked
# field's reason and the whole text of both boxes. Exit status 77, a skip,
# when Orca is not installed.
# Usage: window_screen_reader_test.sh VESKARY_PROGRAM
set -euo pipefail

program=$1

fail() {
  echo "screen reader test: $*" >&2
  exit 1
}

command -v orca > /dev/null || {
  echo "Orca is not installed: skipped (scripts/install-deps.sh installs it)"
  exit 77
}
# shellcheck source=tests/e2e/window_session.sh
source "$(dirname "$0")/window_session.sh"
# shellcheck source=tests/e2e/screen_reader_session.sh
source "$(dirname "$0")/screen_reader_session.sh"

[[ -x $atspi_bus_launcher ]] || fail "$atspi_bus_launcher is missing; scripts/install-deps.sh installs at-spi2-core"
for tool in dbus-daemon speech-dispatcher openbox; do
  command -v "$tool" > /dev/null || fail "$tool is missing; scripts/install-deps.sh installs it"
done

start_session_with_known_settings des-cbc
isolate_desktop_session
start_screen_reader
# Under AddressSanitizer: Qt's accessibility bridge leaves objects of its
# own at exit, which LeakSanitizer would report; memory errors are still
# caught, and the window tests without a screen reader look for leaks in
# the same code.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
start_window "$program"

# press KEY EXPECTED...: each EXPECTED text must be said after KEY.
press() {
  local key=$1 text
  shift
  mark_speech
  xdotool key "$key"
  for text in "$@"; do
    expect_heard "$text" "after $key"
  done
}

# type_then_go TEXT: types TEXT and presses Enter for Go at once. Qt hands
# each key to the screen reader first and types it once the reader has
# seen it: Go must wait for the characters typed before it.
type_then_go() {
  mark_speech
  xdotool type "$1"
  xdotool key Return
}

# heard_value WHAT PATTERN: waits, as expect_heard does, for something said
# since the last mark that matches the extended regular expression PATTERN,
# and prints the first match.
heard_value() {
  local found
  for _ in $(seq 100); do
    found=$(heard | tail -n +$((speech_mark + 1)) | grep -o -E -- "$2" | head -n 1)
    [[ -n $found ]] && printf '%s\n' "$found" && return 0
    sleep 0.1
  done
  fail "Orca did not say $1; it said: $(heard | tail -n +$((speech_mark + 1)) | paste -sd '|')"
}

# The window opens in the first number box. Tab goes through every
# control; each says its label, a list also the item it shows: the lists
# open on this month and this year by the window's clock, so what is heard
# there is where the arrow keys start from.
press Tab "Card number, digits 5 to 8"
press Tab "Card number, digits 9 to 12"
press Tab "Card number, digits 13 to 16"
press Tab "Expiration Date" "combo box"
month=$(heard_value "the month the list shows" '\<(0[1-9]|1[0-2])\>')

# A digit typed into the month list and an arrow key each say the month now
# shown.
typed_month=5
[[ $month == 05 ]] && typed_month=7
mark_speech
xdotool type "$typed_month"
expect_heard "0$typed_month" "after $typed_month typed into the month list"
press Down "0$((typed_month + 1))"

press Tab "Expiration year" "combo box"
year=$(heard_value "the year the list shows" '\<[0-9]{4}\>')
press Down "$((year + 1))"

press Tab "CSC/CVV" "The CSC or CVV is the 3-digit code printed in the back of your card"
# A letter marks the CSC; the mark's reason is said whenever the field is
# entered.
xdotool type 12x
press Tab "Name on card"
xdotool type pat
press shift+Tab "CSC/CVV" "12x" "CSC code missing or incomplete"
xdotool key BackSpace

# A field entered again says what it holds, every character of it.
press Tab "Name on card" "PAT"
press Tab "Go"
press Tab "Result"
press Tab "Card Type"
press Tab "Card Number"

# Go with a CSC of two digits: the "Error" box says its caption and text.
type_then_go 4111111111111111
box=$(wait_for_window '^Error$') || fail "no Error box appeared: $(cat "$work/veskary.log")"
expect_heard "Error" "when the Error box opened"
expect_heard "CSC code missing or incomplete" "when the Error box opened"
xdotool windowfocus --sync "$box"
# The box puts the CSC back in front of the clerk, its text selected: what
# is typed replaces it. Keys typed while the box is still closing never
# reach the window (Qt first hands each key to the screen reader, and that
# hand-over breaks down as the box goes), so the clerk, as one who listens,
# waits to hear where the keyboard is.
press Return "CSC/CVV"

# The "Success" box says its whole text.
type_then_go 123
box=$(wait_for_window '^Success$') || fail "no Success box appeared: $(cat "$work/veskary.log")"
expect_heard "Success" "when the Success box opened"
expect_heard "Encrypted string copied to the Clipboard. Copy it into the form by selecting the CardData field and pasting it (CTRL-V) Alternatively select it in the display box and copy it from there." "when the Success box opened"
xdotool windowfocus --sync "$box"
press Return "CSC/CVV" "123"

# Quitting with card details on screen asks first; the question is heard.
mark_speech
answer_quit_question alt+y
expect_heard "The card details typed will be lost. Discard them and quit Veskary?" "when Ctrl+X asked"
expect_program_ended
stop_screen_reader
echo "screen reader: ok"
