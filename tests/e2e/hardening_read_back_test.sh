#!/usr/bin/env bash
# A tracer that starts a program can make prctl(PR_SET_DUMPABLE, 0) return 0
# without the kernel running it. Both programs read the state back: then
# they say so and do not start, rather than run as if protected. Under a
# tracer that leaves the call alone (strace, gdb) they start as always.
# Usage: hardening_read_back_test.sh VESKARY_PROGRAM VESKARY_CLI_PROGRAM
# Exits 77 (skipped) when strace cannot trace here.
set -euo pipefail

veskary=$1
cli=$2

fail() {
  echo "hardening read-back test: $*" >&2
  exit 1
}

if ! strace -o /dev/null true 2> /dev/null; then
  echo "strace cannot trace here"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# LeakSanitizer cannot work under ptrace and would fail every run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
# The window program stops at once without a display, past its hardening.
unset DISPLAY WAYLAND_DISPLAY

# run NAME INJECTION PROGRAM ARGUMENTS...: runs the program under strace,
# leaving NAME.out, NAME.err, NAME.status and strace's log NAME.log.
run() {
  local name=$1 injection=$2
  shift 2
  local status=0
  strace -o "$work/$name.log" -e trace=prctl ${injection:+-e "inject=$injection"} "$@" \
    > "$work/$name.out" 2> "$work/$name.err" || status=$?
  echo "$status" > "$work/$name.status"
}

# check NAME EXPECTED_STATUS EXPECTED_STDERR_TEXT PROGRAM ARGUMENTS...
check() {
  local name=$1 status=$2 text=$3
  shift 3
  run "$name" "" "$@"
  [[ $(cat "$work/$name.status") == "$status" ]] ||
    fail "$name under strace: exit status $(cat "$work/$name.status"), expected $status: $(cat "$work/$name.err")"
  grep -q -F -- "$text" "$work/$name.err" "$work/$name.out" ||
    fail "$name under strace: no '$text' in its output: $(cat "$work/$name.err")"
  # Which of the program's prctl calls sets it non-dumpable, for when=.
  local call
  call=$(grep -E '^prctl\(' "$work/$name.log" | grep -n -m1 'PR_SET_DUMPABLE, SUID_DUMP_DISABLE' | cut -d: -f1)
  [[ -n $call ]] || fail "$name makes no prctl(PR_SET_DUMPABLE, 0): $(cat "$work/$name.log")"

  run "$name-skipped" "prctl:retval=0:when=$call" "$@"
  grep -q 'PR_SET_DUMPABLE, SUID_DUMP_DISABLE.*(INJECTED)' "$work/$name-skipped.log" ||
    fail "$name: strace skipped another call than prctl(PR_SET_DUMPABLE, 0): $(cat "$work/$name-skipped.log")"
  [[ $(cat "$work/$name-skipped.status") == 1 ]] ||
    fail "$name with the call skipped: exit status $(cat "$work/$name-skipped.status"), expected 1"
  [[ ! -s $work/$name-skipped.out ]] || fail "$name with the call skipped wrote: $(cat "$work/$name-skipped.out")"
  local expected="$name: cannot keep card data out of core dumps and away from other processes"
  expected+=" (prctl(PR_SET_DUMPABLE, 0) reported success, yet the process is still dumpable,"
  expected+=" as when a tracer that started the program skips the call); not starting"
  [[ $(cat "$work/$name-skipped.err") == "$expected" ]] ||
    fail "$name with the call skipped said: $(cat "$work/$name-skipped.err")"
  echo "$name: starts under strace; with prctl(PR_SET_DUMPABLE, 0) skipped it says so and does not start"
}

check veskary-cli 0 "veskary-cli " "$cli" --version
check veskary 1 "no graphical display" "$veskary"
