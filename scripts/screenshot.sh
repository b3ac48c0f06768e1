#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Takes the README's picture of the window: the real program under Xvfb and
# openbox, a throwaway deployment settings file, a demo entry (a public test
# card number and a made-up name, no real card data) encrypted once, and the
# window with its frame saved as a PNG.
#
#   scripts/screenshot.sh                    writes docs/screenshot.png
#   scripts/screenshot.sh OUTPUT.png
set -euo pipefail
cd "$(dirname "$0")/.."

output=${1:-docs/screenshot.png}

fail() {
  echo "screenshot: $*" >&2
  exit 1
}

./scripts/install-deps.sh screenshot
cmake --preset default >/dev/null
cmake --build --preset default --target veskary veskary-cli >/dev/null

# shellcheck source=scripts/lib/work_session.sh
source scripts/lib/work_session.sh
# shellcheck source=scripts/lib/private_xvfb.sh
source scripts/lib/private_xvfb.sh

start_xvfb 1024x768

openbox >"$work/openbox.log" 2>&1 &
started+=($!)

build/default/cli/veskary-cli init --output "$work/demo.conf" >/dev/null
VESKARY_CONFIG=$work/demo.conf build/default/gui/veskary >"$work/veskary.log" 2>&1 &
started+=($!)

wait_for_window() {
  local found
  found=$(timeout 20 xdotool search --sync --onlyvisible --name "$1") || return 1
  printf '%s\n' "${found%%$'\n'*}"
}

window=$(wait_for_window '^Veskary$') || fail "the window did not appear: $(cat "$work/veskary.log")"
xdotool windowfocus --sync "$window"

# 4111 1111 1111 1111, typed straight through from the first box (the
# digits choose Visa), 12 of the fourth year in the list (three years on,
# by the window's clock), 123, PAT DEMO.
xdotool type 4111111111111111
xdotool key Tab
xdotool type 12
xdotool key Tab Home Down Down Down
xdotool key Tab
xdotool type 123
xdotool key Tab
xdotool type 'pat demo'
xdotool key alt+g

success=$(wait_for_window '^Success$') || fail "the entry was not encrypted: $(cat "$work/veskary.log")"
xdotool windowfocus --sync "$success"
xdotool key Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --name '^Success$' >/dev/null || break
  sleep 0.1
done
xdotool windowfocus --sync "$window"
sleep 0.5

mkdir -p "$(dirname "$output")"
import -window "$window" -frame "$work/shot.png"
mv "$work/shot.png" "$output"
echo "$output"
