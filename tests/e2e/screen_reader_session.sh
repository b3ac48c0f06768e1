# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# Orca, the screen reader, listening to the card entry window under a
# private X server, as a blind clerk hears it. Sourced after
# window_session.sh by a script that defines fail; start_screen_reader
# sets speech_log, and heard and expect_heard read what Orca said.

# The accessibility bus's launcher, from at-spi2-core.
atspi_bus_launcher=/usr/libexec/at-spi-bus-launcher

# The desktop's own services keep the real clock: where the tests run with
# the clock faked (libfaketime preloaded), only the window is under test,
# and Orca's timers never fire on a faked one.
# (env runs in the place of the background job, so its PID is the service's.)
outside_fake_clock=(env -u LD_PRELOAD -u FAKETIME)

# Everything Orca and the accessibility bus keep or read lives in the work
# folder: the clerk's own settings, speech and screen reader stay untouched.
isolate_desktop_session() {
  export HOME=$work/home
  export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/orca" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SPEECHD_ADDRESS

  "${outside_fake_clock[@]}" dbus-daemon --session --nofork --print-address=3 3> "$work/session-bus" 2> "$work/session-bus.log" &
  started+=($!)
  wait_for_file "$work/session-bus" || fail "the session bus did not start: $(cat "$work/session-bus.log")"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/session-bus")
  export DBUS_SESSION_BUS_ADDRESS

  # The accessibility bus, through which Orca hears the window.
  "${outside_fake_clock[@]}" "$atspi_bus_launcher" --launch-immediately > "$work/atspi.log" 2>&1 &
  started+=($!)
  openbox > "$work/openbox.log" 2>&1 &
  started+=($!)
}

# wait_for_file PATH: true once PATH exists and is not empty (bounded).
wait_for_file() {
  for _ in $(seq 100); do
    [[ -s $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

# Orca speaks through speech-dispatcher, here with its dummy output module
# playing into ALSA's null device: a server that takes every utterance and
# makes no sound, on a machine without any sound card. It is started here,
# on a socket in the private runtime folder, and never autospawned by Orca,
# whose own server would outlive the test.
start_speech_server() {
  local config=$XDG_CONFIG_HOME/speech-dispatcher socket=$XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock
  mkdir -p "$config" "$work/speechd-logs"
  cat > "$config/speechd.conf" << 'EOF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
DisableAutoSpawn
EOF
  echo 'pcm.!default { type null }' > "$HOME/.asoundrc"
  "${outside_fake_clock[@]}" speech-dispatcher --run-single --timeout 0 --config-dir "$config" --log-dir "$work/speechd-logs" \
    --communication-method unix_socket --socket-path "$socket" > "$work/speechd.log" 2>&1 &
  started+=($!)
  for _ in $(seq 100); do
    [[ -S $socket ]] && return 0
    sleep 0.1
  done
  fail "speech-dispatcher did not start: $(cat "$work/speechd.log")"
}

# Orca writes every utterance to its debug file as a "SPEECH OUTPUT:" line,
# but holds the file in a buffer until it ends; Orca's own customization
# file, read at start, makes it write each line at once, so the test can
# wait for an utterance instead of guessing how long speech takes.
start_screen_reader() {
  start_speech_server
  cat > "$XDG_DATA_HOME/orca/orca-customizations.py" << 'EOF'
from orca import debug
if debug.debugFile is not None:
    debug.debugFile.reconfigure(line_buffering=True)
EOF
  # Orca refuses to start beside another Orca of the same user, found by
  # process name; one of another test or desktop, on its own buses, is no
  # concern of this one, so the look for it finds none.
  mkdir -p "$work/bin"
  printf '#!/bin/sh\nexit 1\n' > "$work/bin/pgrep"
  chmod +x "$work/bin/pgrep"
  speech_log=$work/orca.debug
  PATH=$work/bin:$PATH "${outside_fake_clock[@]}" orca --debug-file "$speech_log" > "$work/orca.log" 2>&1 &
  orca_pid=$!
  started+=("$orca_pid")
  wait_for_utterance_count 1 || fail "Orca did not start: $(cat "$work/orca.log")"
  export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Every utterance so far, one a line: an utterance of several lines is
# joined with spaces, and the voice Orca names after it is left off.
heard() {
  awk '
    function flush() { if (open) print utterance; open = 0 }
    /^[0-9:.]+ - SPEECH OUTPUT: \x27/ {
      flush()
      utterance = $0
      sub(/^[0-9:.]+ - SPEECH OUTPUT: \x27/, "", utterance)
      open = 1
      next
    }
    open && /^                  / { line = $0; sub(/^ +/, "", line); utterance = utterance " " line; next }
    { flush() }
    END { flush() }
  ' "$speech_log" 2> /dev/null | sed -E "s/' ?\[?\{.*\}\]?\$//"
}

# wait_for_utterance_count N: true once Orca has said N things, within 30
# seconds (a start on a busy machine is slow).
wait_for_utterance_count() {
  for _ in $(seq 300); do
    (($(heard | wc -l) >= $1)) && return 0
    sleep 0.1
  done
  return 1
}

# mark_speech: later expect_heard calls look only at what is said from now.
mark_speech() { speech_mark=$(heard | wc -l); }

# expect_heard TEXT WHAT: TEXT must be said, within ten seconds, since the
# last mark_speech.
expect_heard() {
  for _ in $(seq 100); do
    heard | tail -n +$((speech_mark + 1)) | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "Orca did not say '$1' ($2); it said: $(heard | tail -n +$((speech_mark + 1)) | paste -sd '|')"
}

# Ends Orca as a clerk's desktop does. What it said is already written, so
# an Orca slow to say goodbye is ended outright after five seconds.
stop_screen_reader() {
  kill -TERM "$orca_pid" 2> /dev/null || true
  for _ in $(seq 50); do
    kill -0 "$orca_pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -KILL "$orca_pid" 2> /dev/null || true
  wait "$orca_pid" 2> /dev/null || true
}
