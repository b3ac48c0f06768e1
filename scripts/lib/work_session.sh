# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts and tests that start programs in the background:
# gives them a work folder in $work and removes it, with every process whose
# PID was added to "started", when the script ends. start_xvfb adds a private
# X server. The sourcing script defines fail MESSAGE.

work=$(mktemp -d)
started=()
stop_started() {
  for pid in "${started[@]}"; do
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
  done
  rm -rf "$work"
}
trap stop_started EXIT

# start_xvfb WIDTHxHEIGHT: Xvfb picks a free display number itself and
# reports it, so parallel runs never collide.
start_xvfb() {
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "$1x24" 3> "$work/display" 2> "$work/xvfb.log" &
  started+=($!)
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
  done
  [[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=:$(head -n1 "$work/display")
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}
