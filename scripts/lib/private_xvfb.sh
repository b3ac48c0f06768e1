# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# The one way the tests, the benchmarks and the scripts get an X server: a
# private Xvfb. Sourced after work_session.sh, whose work folder and
# "started" list it uses, so that the server ends with the script; the
# sourcing script defines fail MESSAGE.

# start_xvfb WIDTHxHEIGHT: starts the server and points DISPLAY, and every
# Qt program started after it, at it. Xvfb takes the first free display
# number itself, holding its lock, and reports it only once it accepts
# clients, so parallel runs never collide and nothing is started early.
start_xvfb() {
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "$1x24" 3> "$work/display" 2> "$work/xvfb.log" &
  local xvfb_pid=$!
  started+=("$xvfb_pid")
  for _ in $(seq 200); do
    [[ -s $work/display ]] && break
    kill -0 "$xvfb_pid" 2> /dev/null || break
    sleep 0.1
  done
  [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
  unset WAYLAND_DISPLAY
  export QT_QPA_PLATFORM=xcb
  # Under AddressSanitizer: libxkbcommon-x11 gives strndup a name bounded by
  # its length but not terminated, which the strict string checks report
  # although strndup never reads past the length.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_strndup=0
}
