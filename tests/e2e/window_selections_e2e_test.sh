#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What leaves the real window by selections, driven by real clicks and keys
# under a private X server: a triple-click in the result box gives PRIMARY
# exactly one card text, marked secret, and Copy there exactly one; a new
# line never joins the old selection; Copy, Insert-copy and Cut in the name
# field put nothing on the clipboard; New entry takes the card text out of
# PRIMARY.
# Usage: window_selections_e2e_test.sh VESKARY_PROGRAM DECODE_CARD_TEXT
set -euo pipefail

program=$(realpath "$1")
decoder=$(realpath "$2")

fail() {
  echo "selections end-to-end test: $*" >&2
  exit 1
}

# shellcheck source=tests/e2e/window_session.sh
source "$(dirname "$0")/window_session.sh"

start_session_with_known_settings des-cbc
start_window "$program"

enter_and_go() {
  xdotool windowfocus --sync "$main_window"
  xdotool type "$1"
  type_rest_of_entry 06 123 "$2"
  xdotool key Return
  accept_success > /dev/null
  xdotool windowfocus --sync "$main_window"
}

# One card text, read back to the card it was made from.
expect_one_card_text() {
  [[ $1 =~ ^([0-9A-F]{16})+$ ]] || fail "$2 holds '$1', not one card text"
  "$decoder" "$1" | grep -q -F "$3" || fail "$2 decodes to '$("$decoder" "$1")', not the card of $3"
}

enter_and_go 5555555555554444 'jane q public'
xdotool key ctrl+n
enter_and_go 4111111111111111 'lee berg'

# The result box stands at 136,280 below the menu bar, its text right of the
# label margin. Scrolled to show the last line whole, its top row is the end
# of the line before.
menu_bar=24
first_row_y=$((280 + menu_bar + 8))
text_x=$((136 + 80))
xdotool mousemove --window "$main_window" "$text_x" "$first_row_y" click --repeat 3 --delay 80 1
sleep 0.3
primary=$(xclip -o -selection primary)
expect_one_card_text "$primary" "PRIMARY after a triple-click" "JANE Q PUBLIC"
[[ $(xclip -o -selection primary -t x-kde-passwordManagerHint) == secret ]] ||
  fail "the result box's selection does not ask histories to skip it"

# Go again without a change adds a line; the selection must not grow over it.
xdotool key Return
accept_success > /dev/null
xdotool windowfocus --sync "$main_window"
xdotool mousemove --window "$main_window" "$text_x" "$first_row_y" click --repeat 3 --delay 80 1
sleep 0.3
xdotool key ctrl+c
sleep 0.3
copied=$(xclip -o -selection clipboard)
[[ $copied != *$'\n'* ]] || fail "Copy in the result box gave more than one line: '$copied'"
expect_one_card_text "$copied" "the clipboard after Copy in the result box" "LEE BERG"

# The name field: every way to copy or cut leaves the clipboard as it was.
xdotool mousemove --window "$main_window" 300 $((180 + menu_bar + 10)) click 1
xdotool key ctrl+a ctrl+c ctrl+Insert shift+Delete
sleep 0.3
[[ $(xclip -o -selection clipboard) == "$copied" ]] || fail "Copy or Cut in the name field reached the clipboard"
xdotool key Return
accept_success > /dev/null
xdotool windowfocus --sync "$main_window"
expect_one_card_text "$(xclip -o -selection clipboard)" "the clipboard after Go" "LEE BERG"

# New entry takes the card text out of PRIMARY.
xdotool mousemove --window "$main_window" "$text_x" "$first_row_y" click --repeat 3 --delay 80 1
sleep 0.3
[[ -n $(xclip -o -selection primary 2> /dev/null) ]] || fail "the triple-click selected nothing"
xdotool key ctrl+n
sleep 0.3
if xclip -o -selection primary > /dev/null 2>&1 && [[ -n $(xclip -o -selection primary) ]]; then
  fail "New entry left '$(xclip -o -selection primary)' in PRIMARY"
fi
echo "selections end-to-end: ok"
