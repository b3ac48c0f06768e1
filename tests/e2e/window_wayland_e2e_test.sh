#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The built program under Wayland: sway as a headless compositor, keys from
# wtype, the clipboard read with wl-paste. A whole entry typed and Enter for
# Go; the card text on the clipboard, with the hint that asks clipboard
# histories to skip it, read back and decrypted; New entry and a field
# change taking it off the clipboard; Ctrl+X asking, then ending the
# program; the window carrying the application id, by which the desktop
# finds its entry. Exit status 77, a skip, when sway, wtype or wl-clipboard
# is not installed.
# Usage: window_wayland_e2e_test.sh VESKARY_PROGRAM DECODE_CARD_TEXT, with
# VESKARY_APP_ID.
set -euo pipefail

program=$1
decoder=$2
app_id=$VESKARY_APP_ID

fail() {
  echo "Wayland end-to-end test: $*" >&2
  exit 1
}

for tool in sway swaymsg wtype wl-paste; do
  command -v "$tool" > /dev/null || {
    echo "$tool is not installed: skipped (scripts/install-deps.sh installs sway, wtype and wl-clipboard)"
    exit 77
  }
done

# shellcheck source=scripts/lib/work_session.sh
source "$(dirname "$0")/../../scripts/lib/work_session.sh"
# shellcheck source=tests/support/known_answers.sh
source "$(dirname "$0")/../support/known_answers.sh"

# sway refuses to run as root, so a root run (CI's) hands the session to
# the unprivileged account nobody: the compositor, the program and every
# client, which must all reach the compositor's socket in one private
# runtime folder.
session_folder=$work/session
mkdir -m 700 "$session_folder"
as_session_user=(env)
if ((EUID == 0)); then
  command -v setpriv > /dev/null || fail "setpriv is missing; util-linux installs it"
  chmod 711 "$work"
  chown nobody: "$session_folder"
  as_session_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups env)
fi
as_user() { "${as_session_user[@]}" HOME="$session_folder" XDG_RUNTIME_DIR="$session_folder" "$@"; }
# The same, in place of the calling (sub)shell, so that a process started
# in the background has the ID that $! reports.
exec_as_user() { exec "${as_session_user[@]}" HOME="$session_folder" XDG_RUNTIME_DIR="$session_folder" "$@"; }

known_settings des-cbc > "$session_folder/veskary.conf"
chmod 600 "$session_folder/veskary.conf"
((EUID == 0)) && chown nobody: "$session_folder/veskary.conf"
export VESKARY_CONFIG=$session_folder/veskary.conf

cat > "$session_folder/sway.conf" << 'EOF'
output HEADLESS-1 resolution 1280x800
xwayland disable
EOF
(exec_as_user WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway --config "$session_folder/sway.conf") > "$work/sway.log" 2>&1 &
started+=($!)
for _ in $(seq 100); do
  compgen -G "$session_folder/wayland-*[0-9]" > /dev/null && compgen -G "$session_folder/sway-ipc.*.sock" > /dev/null && break
  sleep 0.1
done
wayland_socket=$(compgen -G "$session_folder/wayland-*[0-9]" | head -n 1) || fail "sway did not start: $(cat "$work/sway.log")"
sway_socket=$(compgen -G "$session_folder/sway-ipc.*.sock" | head -n 1) || fail "sway did not start: $(cat "$work/sway.log")"
unset DISPLAY
client() { as_user WAYLAND_DISPLAY="${wayland_socket##*/}" SWAYSOCK="$sway_socket" "$@"; }
exec_client() { exec_as_user WAYLAND_DISPLAY="${wayland_socket##*/}" SWAYSOCK="$sway_socket" "$@"; }

# How many windows of that title sway shows.
windows_titled() { client swaymsg -t get_tree | grep -c "\"name\": \"$1\"" || true; }

wait_for_windows() {
  for _ in $(seq 200); do
    (($(windows_titled "$1") >= $2)) && return 0
    sleep 0.1
  done
  fail "no window '$1' appeared ($2 expected): $(cat "$work/veskary.log")"
}

wait_until_gone() {
  for _ in $(seq 100); do
    (($(windows_titled "$1") == 0)) && return 0
    sleep 0.1
  done
  fail "the window '$1' did not close"
}

# keys ARGS...: wtype's arguments (text, -k KEY, -M/-m MODIFIER). wtype
# loses the first key of each call, so a Shift goes first, which changes
# nothing however it lands.
keys() { client wtype -d 15 -k Shift_L "$@"; }

clipboard() { client wl-paste --no-newline "$@" 2> /dev/null || true; }

# The card text on the clipboard, checked as it must be offered, and decrypted.
clipboard_card() {
  local text
  text=$(clipboard)
  [[ $text =~ ^([0-9A-F]{16})+$ ]] || fail "the clipboard holds '$text', not a card text"
  [[ $(clipboard --list-types) == *x-kde-passwordManagerHint* ]] ||
    fail "the clipboard does not offer the hint for clipboard histories: $(clipboard --list-types | paste -sd ' ')"
  [[ $(clipboard --type x-kde-passwordManagerHint) == secret ]] || fail "the clipboard does not ask histories to skip the card text"
  # The settings file belongs to the session's user, and only its owner
  # may read it.
  as_user VESKARY_CONFIG="$VESKARY_CONFIG" "$decoder" "$text"
}

expect_card_text() {
  local decoded
  decoded=$(clipboard_card)
  [[ $decoded == "$1" ]] || fail "the clipboard decrypts to '$decoded', expected '$1'"
}

expect_clipboard_empty() {
  [[ -z $(clipboard) ]] || fail "the card text stayed on the clipboard $1"
}

program_log=$work/veskary.log
# Under AddressSanitizer: libxkbcommon gives strndup a name bounded by its
# length but not terminated, which the strict string checks report although
# strndup never reads past the length; and Qt's Wayland client keeps its
# clipboard offers to the end, the card texts Veskary gave it with them,
# which LeakSanitizer would report. Memory errors are still caught, and the
# X11 window tests look for leaks in the same code.
(exec_client QT_QPA_PLATFORM=wayland VESKARY_CONFIG="$VESKARY_CONFIG" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0:detect_leaks=0" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
  "$program") > "$program_log" 2>&1 &
program_pid=$!
started+=("$program_pid")
wait_for_windows Veskary 1
client swaymsg -t get_tree | grep -q -F "\"app_id\": \"$app_id\"" ||
  fail "no window carries the application id $app_id"

# The whole entry from the first number box, typed straight through, the
# fourth year listed (this year and three, by the program's clock; the card
# text says which); Enter is Go.
keys 5555555555554444 -k Tab 06 -k Tab -k Home -k Down -k Down -k Down -k Tab 123 -k Tab 'jane q public' -k Return
wait_for_windows Success 1
decoded=$(clipboard_card)
year=${decoded:3:4}
[[ $year =~ ^[0-9]{4}$ ]] || fail "the clipboard decrypts to '$decoded', which has no expiry year"
expect_card_text "$(printf '%s\n%s' "090${year}123065555555555554444" "JANE Q PUBLIC")"
keys -k Return
wait_until_gone Success

# New entry takes the card text off the clipboard.
keys -M ctrl n -m ctrl
expect_clipboard_empty "after New entry"

# The next card; a change to the entry sent starts the next entry and takes
# the card text off the clipboard; the name typed is all the next entry
# holds.
keys 4111111111111111 -k Tab 6 -k Tab "${year: -2}" -k Tab 321 -k Tab lee -k Return
wait_for_windows Success 1
expect_card_text "$(printf '%s\n%s' "091${year}321064111111111111111" "LEE")"
keys -k Return
wait_until_gone Success
keys -k End -k BackSpace
expect_clipboard_empty "after its entry changed"
keys kim

# Ctrl+X with card details on screen asks first; Yes ends the program.
keys -M ctrl x -m ctrl
wait_for_windows Veskary 2
keys -M alt y -m alt
for _ in $(seq 100); do
  kill -0 "$program_pid" 2> /dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2> /dev/null && fail "Ctrl+X and Yes did not end the program"
status=0
wait "$program_pid" || status=$?
((status == 0)) || fail "the program ended with status $status: $(cat "$program_log")"
expect_clipboard_empty "after the program ended"
echo "Wayland end-to-end: ok"
