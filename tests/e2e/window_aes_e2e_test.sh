#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The built program under a real X server with settings of format
# aes-256-gcm: a 13-digit Visa entry typed, Go, and the card text on the
# clipboard opened by Python's cryptography package, which shares no code
# with the program. A second Go on the same entry gives another text.
# Usage: window_aes_e2e_test.sh VESKARY_PROGRAM OPEN_CARD_TEXT_SCRIPT
set -euo pipefail

program=$1
open_card_text=$2

fail() {
  echo "end-to-end test (aes-256-gcm): $*" >&2
  exit 1
}

# shellcheck source=tests/e2e/window_session.sh
source "$(dirname "$0")/window_session.sh"

start_session_with_known_settings aes-256-gcm
key=$(known_setting aes-256-gcm key)
table=$(known_setting aes-256-gcm scramble)

start_window "$program"

xdotool type 4222222222222
xdotool key Tab
xdotool type 07
xdotool key Tab "${fourth_year_keys[@]}"
xdotool key Tab
xdotool type 456
xdotool key Tab
xdotool type 'pat smith'
xdotool key alt+g
first=$(accept_success)
xdotool windowfocus --sync "$main_window"
xdotool key alt+g
second=$(accept_success)

expected=
for text in "$first" "$second"; do
  [[ $text =~ ^02([0-9A-F]{2})+$ ]] || fail "the clipboard holds '$text', not a format-2 card text"
  opened=$(PYTHONIOENCODING=utf-8 /usr/bin/python3 "$open_card_text" "$key" "$table" "$text") ||
    fail "Python's cryptography does not open '$text'"
  # The year the list offered fourth, as the first text says it.
  year=$(record_year "$opened")
  [[ $year =~ ^[0-9]{4}$ ]] || fail "'$text' opens to '$opened', which has no expiry year"
  expected=${expected:-$(printf '%s\n%s' "091${year}456074222222222222   " "PAT SMITH")}
  [[ $opened == "$expected" ]] || fail "'$text' opens to '$opened', expected '$expected'"
done
[[ $first != "$second" ]] || fail "two Go presses on one entry gave the same text"

# The entry is still on screen, so Ctrl+X asks first; Yes quits.
answer_quit_question alt+y
expect_program_ended
echo "end-to-end (aes-256-gcm): ok"
