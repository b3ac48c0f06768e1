#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Seeded random clerks at the real window, under Xvfb and openbox: card after
# card keyed with xdotool at a fast typist's speed, clicks at random points
# inside the fields, a grouped number pasted from the clipboard, slips mended
# with BackSpace, the expiry typed as printed, Tab or the mouse to move, Enter
# or a click for Go. After every Go a Success must have left on the clipboard
# the card text of exactly the card meant, as veskary-cli decode reads it;
# a refusal is counted, and allowed except for careful clerks (New entry
# before every card, the number begun in its first box).
#
# Usage: clerk_simulator_e2e_test.sh VESKARY_PROGRAM VESKARY_CLI
# VESKARY_CLERK_HABITS (careful or any, the default), VESKARY_CLERK_SEED
# (default 1) and VESKARY_CLERK_CARDS (default 30) replay a run.
set -euo pipefail

program=$1
cli=$2
habits=${VESKARY_CLERK_HABITS:-any}
seed=${VESKARY_CLERK_SEED:-1}
cards=${VESKARY_CLERK_CARDS:-30}

fail() {
  echo "clerk simulator: $*" >&2
  exit 1
}

[[ $habits == careful || $habits == any ]] || fail "VESKARY_CLERK_HABITS must be careful or any"
[[ $seed =~ ^[0-9]+$ ]] || fail "VESKARY_CLERK_SEED must be a whole number"
[[ $cards =~ ^[1-9][0-9]*$ ]] || fail "VESKARY_CLERK_CARDS must be a whole number from 1"
command -v openbox > /dev/null || fail "openbox is missing; scripts/install-deps.sh installs it"

# shellcheck source=tests/e2e/window_session.sh
source "$(dirname "$0")/window_session.sh"

# Every draw happens in this shell: a subshell would seed its own RANDOM.
RANDOM=$seed
actions=()
note() { actions+=("$*"); }

# below N: r becomes a number from 0 to N-1; chance PERCENT: true that often.
below() { r=$((RANDOM % $1)); }
chance() {
  below 100
  ((r < $1))
}

# The controls where the window was designed to put them, in its client
# area below the menu bar: left top width height.
declare -A control=(
  [Part1]="136 88 49 21" [Part2]="208 88 49 21" [Part3]="280 88 49 21" [Part4]="352 88 49 21"
  [cmbbxMonth]="136 134 49 21" [cmbbxYear]="208 134 49 21" [edtCSC]="352 134 49 21"
  [edtName]="136 180 265 21" [btnGo]="224 224 75 25"
  [rbMasterCard]="144 26 60 17" [rbVisa]="144 48 40 17"
)

# The height of the menu bar above the controls: the first box's white inside
# begins one frame line below its top. A window still being drawn shows no
# box yet, so the height counts once two looks agree.
menu_bar_height() {
  local top previous=
  for _ in $(seq 50); do
    import -window "$main_window" "$work/window.png" 2> /dev/null || true
    top=$(convert "$work/window.png" -crop 1x200+160+0 txt:- 2> /dev/null |
      awk -F'[ ,:]+' 'NR > 1 { if ($0 ~ /#FFFFFF/) { if (++run == 10) { print $2 - 9; exit } } else run = 0 }')
    # A menu bar is some pixels high, never 60.
    if [[ -n $top && $top == "$previous" ]] && ((top - 1 - 88 > 0 && top - 1 - 88 < 60)); then
      echo $((top - 1 - 88))
      return
    fi
    previous=$top
    sleep 0.2
  done
  fail "the first number box was not found in the window"
}

# click NAME: a click at a random point inside the control.
click() {
  local left top width height x y
  read -r left top width height <<< "${control[$1]}"
  below $((width - 6))
  x=$((left + 3 + r))
  below $((height - 6))
  y=$((top + menu_bar + 3 + r))
  note "click $1 at x=$((x - left))"
  xdotool mousemove --window "$main_window" "$x" "$y" click 1
  sleep 0.05
}

maybe_move_mouse() {
  chance 20 || return 0
  local names=(Part1 Part2 Part3 Part4 cmbbxMonth cmbbxYear edtCSC edtName btnGo) name left top width height x
  below ${#names[@]}
  name=${names[r]}
  read -r left top width height <<< "${control[$name]}"
  note "move the mouse over $name"
  below "$width"
  x=$((left + r))
  below "$height"
  xdotool mousemove --window "$main_window" "$x" $((top + menu_bar + r))
}

# type TEXT at a fast typist's speed.
type_keys() {
  [[ -n $1 ]] || return 0
  note "type $1"
  below 21
  xdotool type --delay $((20 + r)) "$1"
}

press() {
  note "$1"
  xdotool key --delay 30 "$1"
}

# type_with_slip TEXT WRONG_KEYS: now and then one wrong key somewhere,
# mended at once with BackSpace.
type_with_slip() {
  if ! chance 20; then
    type_keys "$1"
    return
  fi
  local at wrong
  below ${#1}
  at=$r
  below ${#2}
  wrong=${2:r:1}
  [[ $wrong == "${1:at:1}" ]] && wrong=${2:0:1}
  [[ $wrong == "${1:at:1}" ]] && wrong=${2:1:1}
  type_keys "${1:0:at}"
  type_keys "$wrong"
  press BackSpace
  type_keys "${1:at}"
}

# luhn_complete PREFIX LENGTH: number becomes a random number of LENGTH
# digits that starts with PREFIX and passes the check digit test.
luhn_complete() {
  local sum=0 i digit double
  number=$1
  while ((${#number} < $2 - 1)); do
    below 10
    number+=$r
  done
  for ((i = ${#number} - 1, double = 1; i >= 0; i--, double = !double)); do
    digit=${number:i:1}
    if ((double)); then
      digit=$((digit * 2))
      ((digit > 9)) && digit=$((digit - 9))
    fi
    sum=$((sum + digit))
  done
  number+=$(((10 - sum % 10) % 10))
}

# name becomes one to three words of capitals.
random_name() {
  local letters=ABCDEFGHIJKLMNOPQRSTUVWXYZ words length word i
  name=
  below 3
  words=$((r + 1))
  for ((word = 0; word < words; word++)); do
    ((word > 0)) && name+=" "
    below 9
    length=$((r + 1))
    for ((i = 0; i < length; i++)); do
      below 26
      name+=${letters:r:1}
    done
  done
}

# This month and this year as the window's clock has them: the window opens
# on them, and a card sent with its expiry untouched carries them. New entry
# then clears the form for the clerks.
read_window_today() {
  local decoded
  xdotool type 4111111111111111
  xdotool key Tab Tab Tab
  xdotool type 123
  xdotool key Tab
  xdotool type today
  xdotool key Return
  decoded=$("$cli" decode <<< "$(accept_success)")
  [[ $decoded =~ \"month\":\"([0-9]{2})\",\"year\":\"([0-9]{4})\" ]] ||
    fail "the card sent with the expiry the window opened on reads back as $decoded"
  this_month=$((10#${BASH_REMATCH[1]}))
  this_year=${BASH_REMATCH[2]}
  xdotool windowfocus --sync "$main_window"
  xdotool key ctrl+n
}

# A card not expiring before next month, so the run may pass midnight.
random_card() {
  below 4
  case $r in
    0) type=Visa && luhn_complete 4 16 ;;
    1) type=Visa && luhn_complete 4 13 ;;
    2) type=MasterCard && below 5 && luhn_complete "5$((1 + r))" 16 ;;
    *) type=MasterCard && below 500 && luhn_complete "$((2221 + r))" 16 ;;
  esac
  local first=$((this_year * 12 + this_month)) last=$(((this_year + 9) * 12 + 11)) at
  below $((last - first + 1))
  at=$((first + r))
  year=$((at / 12))
  printf -v month '%02d' $((at % 12 + 1))
  csc=
  for _ in 1 2 3; do
    below 10
    csc+=$r
  done
  random_name
}

# Where the keyboard is, as far as the clerk can tell without looking; only
# a form cleared by New entry for this card is sure to follow the keys that
# way, so over the last card the clerk clicks instead of pressing Tab.
focus=Part1
fresh_form=1
tab_from() { [[ $focus == "$1" ]] && ((fresh_form)) && chance 60; }

key_number() {
  local way box group
  below 4
  way=$r
  box=Part1
  if [[ $habits == any ]] && chance 40; then
    below 4
    box=Part$((1 + r))
  fi
  if ((way < 2)); then
    if ! { [[ $focus == Part1 ]] && chance 50; }; then
      click "$box"
    fi
    type_with_slip "$number" 0123456789
  elif ((way == 2)); then
    for ((group = 0; group * 4 < ${#number}; group++)); do
      if ((group == 0)); then
        [[ $focus == Part1 ]] || click Part1
      elif tab_from "Part$group"; then
        press Tab
      else
        click "Part$((group + 1))"
      fi
      type_keys "${number:group*4:4}"
      focus=Part$((group + 1))
    done
  else
    local grouped
    grouped=$(sed 's/..../& /g; s/ $//' <<< "$number")
    note "copy \"$grouped\" in another program"
    printf '%s' "$grouped" > "$work/copied"
    xclip -quiet -selection clipboard -i "$work/copied" > /dev/null 2>&1 &
    started+=($!)
    sleep 0.1
    below 4
    click "Part$((1 + r))"
    press ctrl+v
    # The clerk looks at the number pasted before going on.
    sleep 0.2
  fi
  focus=Part4
  if chance 10; then
    if [[ $type == Visa ]]; then
      click rbVisa
    else
      click rbMasterCard
    fi
    focus=
  fi
}

# choose_item LIST PREVIOUS PRINTED: Tab from the field before, or a click
# that opens the list; the item typed as printed.
choose_item() {
  if tab_from "$2"; then
    press Tab
    type_keys "$3"
  else
    # The clerk waits to see the list open, and closed again.
    click "$1"
    sleep 0.2
    type_keys "$3"
    press Return
    sleep 0.1
  fi
  focus=$1
}

# key_text FIELD PREVIOUS TEXT: Tab from the field before selects what the
# field holds; after a click the clerk may clear it or simply type over it.
key_text() {
  if tab_from "$2"; then
    press Tab
  else
    click "$1"
    below 3
    case $r in
      0) press ctrl+a ;;
      1)
        press End
        note "BackSpace until empty"
        local backspaces=()
        for _ in $(seq 40); do backspaces+=(BackSpace); done
        xdotool key --delay 20 "${backspaces[@]}"
        ;;
    esac
  fi
  type_with_slip "$3" "$4"
  focus=$1
}

press_go() {
  below 10
  case $r in
    [0-5]) press Return ;;
    [6-8]) click btnGo ;;
    *) press alt+g ;;
  esac
}

# Waits for the box Go shows and prints its title.
answered_box() {
  local title
  for _ in $(seq 100); do
    for title in Success Error; do
      if xdotool search --onlyvisible --name "^$title\$" > /dev/null 2>&1; then
        echo "$title"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

close_box() {
  local box
  box=$(wait_for_window "^$1\$") || fail "the $1 box vanished"
  xdotool windowfocus --sync "$box"
  xdotool key Return
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" > /dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool windowfocus --sync "$main_window"
}

report_failure() {
  local action
  echo "clerk simulator (real window, $habits clerks): seed $seed, card $card: $1" >&2
  echo "  replay: VESKARY_CLERK_HABITS=$habits VESKARY_CLERK_SEED=$seed VESKARY_CLERK_CARDS=$cards" >&2
  echo "  actions:" >&2
  for action in "${actions[@]}"; do
    [[ $action == --* ]] && printf '\n  %s\n   ' "$action" >&2 || printf ' %s;' "$action" >&2
  done
  echo >&2
  exit 1
}

# check_go: after Go, the box it showed; a Success must carry the card meant.
check_go() {
  local box hint text decoded expected
  box=$(answered_box) || report_failure "Go showed no box"
  if [[ $box == Error ]]; then
    refused=$((refused + 1))
    close_box Error
    [[ $habits == careful ]] && report_failure "a careful clerk's card was refused"
    return 1
  fi
  hint=$(xclip -o -selection clipboard -t x-kde-passwordManagerHint 2> /dev/null || true)
  text=$(xclip -o -selection clipboard 2> /dev/null || true)
  close_box Success
  [[ $hint == secret ]] || report_failure "Success, but the clipboard does not ask histories to skip it ('$hint')"
  decoded=$(printf '%s\n' "$text" | "$cli" decode 2>&1) || report_failure "Success, but the clipboard holds '$text': $decoded"
  expected="{\"line\":1,\"type\":\"$type\",\"number\":\"$number\",\"month\":\"$month\",\"year\":\"$year\",\"csc\":\"$csc\",\"name\":\"$name\"}"
  [[ $decoded == "$expected" ]] || report_failure "Success with another card: sent $decoded, meant $expected"
  sent=$((sent + 1))
  last_text=$text
  return 0
}

start_session_with_known_settings des-cbc
openbox > "$work/openbox.log" 2>&1 &
started+=($!)
sleep 1
start_window "$program"
menu_bar=$(menu_bar_height)
read_window_today

sent=0
refused=0
refused_last=1
for ((card = 1; card <= cards; card++)); do
  random_card
  actions+=("-- card $card: $type $number $month/$year $csc $name")
  # Drawn whatever happens, so that a refusal does not change the draws after it.
  chance 30 && wants_new_entry=1 || wants_new_entry=0
  if ((card > 1)) && { [[ $habits == careful ]] || ((refused_last || wants_new_entry)); }; then
    press ctrl+n
    focus=Part1
    fresh_form=1
  else
    fresh_form=$((card == 1))
  fi
  maybe_move_mouse
  key_number
  maybe_move_mouse
  printed_month=$month
  [[ $month == 0? ]] && chance 30 && printed_month=${month:1}
  choose_item cmbbxMonth Part4 "$printed_month"
  # Two digits name a year of this century only.
  printed_year=$year
  ((year < 2100)) && chance 50 && printed_year=${year:2}
  choose_item cmbbxYear cmbbxMonth "$printed_year"
  maybe_move_mouse
  key_text edtCSC cmbbxYear "$csc" 0123456789
  typed_name=$name
  chance 50 && typed_name=${name,,}
  key_text edtName edtCSC "$typed_name" abcdefghijklmnopqrstuvwxyz
  press_go
  refused_last=0
  chance 5 && again=1 || again=0
  if check_go; then
    # Go again without a change adds the same card text once more.
    if ((again)); then
      first_text=$last_text
      press Return
      if check_go && [[ $last_text != "$first_text" ]]; then
        report_failure "Go again without a change gave another card text"
      fi
    fi
  else
    refused_last=1
  fi
done
echo "clerk simulator (real window, $habits clerks): seed $seed, $cards cards: $sent Go presses sent the card meant, $refused refused"
