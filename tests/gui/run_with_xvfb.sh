#!/bin/bash
# Runs one test program against a private Xvfb server, for what only a real
# X server shows (the PRIMARY selection). Exit status 77, a skip, when Xvfb
# is not installed.
set -u
command -v Xvfb > /dev/null || { echo "Xvfb not installed: skipped"; exit 77; }
work=$(mktemp -d)
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3> "$work/display" 2> "$work/xvfb.log" &
xvfb=$!
cleanup() { kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; rm -rf "$work"; }
trap cleanup EXIT
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
[[ -s $work/display ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
# Under AddressSanitizer: libxkbcommon-x11 gives strndup a name bounded by
# its length but not terminated, which the strict string checks report
# although strndup never reads past the length.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
  export ASAN_OPTIONS=$ASAN_OPTIONS:intercept_strndup=0
fi
"$@"
