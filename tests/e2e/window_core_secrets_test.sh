#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# What another process could still find in the window's memory once its
# clerk has moved on: three customers, each typed in, sent with Go and
# cleared with New entry, then a core of the running window taken under gdb;
# then a fourth left on screen and the program ended with Ctrl+X, and a core
# taken as it exits. Neither may hold a customer's name, full number or
# first three groups of four digits, in UTF-8 or in Qt's UTF-16. The last
# four digits stay by design, in the label beside each card text. Each find
# is reported with what surrounds it, so its origin can be traced.
# Usage: window_core_secrets_test.sh VESKARY_PROGRAM DECODE_CARD_TEXT
# Exits 77 (skipped) when gdb is missing or may not read the process.
set -euo pipefail

program=$(realpath "$1")
decoder=$(realpath "$2")

fail() {
  echo "window core test: $*" >&2
  exit 1
}

if ! command -v gdb > /dev/null; then
  echo "gdb is missing; scripts/install-deps.sh installs it"
  exit 77
fi

# shellcheck source=tests/e2e/window_session.sh
source "$(dirname "$0")/window_session.sh"

start_session_with_known_settings des-cbc

# gdb starts the program itself, so it may trace it although the program
# makes itself non-dumpable; SIGUSR1 stops it for the first core, the exit
# for the second.
(cd "$work" && exec gdb -q -nx -batch \
  -ex 'set pagination off' \
  -ex 'set startup-with-shell off' \
  -ex 'handle SIGUSR1 stop print nopass' \
  -ex 'catch syscall exit_group' \
  -ex 'run' \
  -ex "gcore $work/new-entry.core" \
  -ex 'continue' \
  -ex "gcore $work/exit.core" \
  -ex 'kill' \
  --args "$program") > "$work/gdb.log" 2>&1 &
gdb_pid=$!
started+=("$gdb_pid")
main_window=$(wait_for_window '^Veskary$') || fail "the window did not appear under gdb: $(cat "$work/gdb.log")"
program_pid=$(xdotool getwindowpid "$main_window")

customers=(
  '4539720813652075 maria kowalski'
  '5268039174529861 lee berg'
  '4926381570642956 pat smith'
  '5412750918362352 ana lima'
)
enter_and_go() {
  xdotool windowfocus --sync "$main_window"
  xdotool type "${1%% *}"
  type_rest_of_entry 06 123 "${1#* }"
  xdotool key Return
  card_text=$(accept_success)
  xdotool windowfocus --sync "$main_window"
}
for customer in "${customers[@]:0:3}"; do
  enter_and_go "$customer"
  xdotool key ctrl+n
done
new_entry_card_text=$card_text
sleep 0.5

# wait_for_core NAME: until gdb has written it, or the skip when it cannot.
wait_for_core() {
  for _ in $(seq 600); do
    grep -q -F "Saved corefile $work/$1" "$work/gdb.log" && break
    kill -0 "$gdb_pid" 2> /dev/null || break
    sleep 0.1
  done
  if [[ ! -s $work/$1 ]] || ! grep -q -F "Saved corefile $work/$1" "$work/gdb.log"; then
    echo "gdb took no core $1 of the window; gdb says:"
    cat "$work/gdb.log"
    exit 77
  fi
  # The environment is always in the process's memory: without it the core
  # holds nothing gdb could read, and finding no secrets in it proves nothing.
  if ! grep -a -q -F "VESKARY_CONFIG=$VESKARY_CONFIG" "$work/$1"; then
    echo "gdb could not read the memory of the window; gdb says:"
    cat "$work/gdb.log"
    exit 77
  fi
}

kill -USR1 "$program_pid"
wait_for_core new-entry.core

enter_and_go "${customers[3]}"
answer_quit_question alt+y
wait_for_core exit.core
for _ in $(seq 100); do
  kill -0 "$gdb_pid" 2> /dev/null || break
  sleep 0.1
done

# search_core CORE CONTROL CUSTOMERS...: CONTROL, when not empty, is text the
# core must hold as UTF-16, which proves the search reads Qt's text where it
# lies.
search_core() {
  local core=$1 control=$2 customer number name
  shift 2
  local secrets=()
  for customer in "$@"; do
    number=${customer%% *}
    name=${customer#* }
    secrets+=("$number" "${name^^}" "${number:0:4}" "${number:4:4}" "${number:8:4}")
  done
  python3 - "$work/$core" "$control" "${secrets[@]}" << 'SEARCH'
import mmap
import re
import sys

found = False
with open(sys.argv[1], "rb") as core_file:
    core = mmap.mmap(core_file.fileno(), 0, access=mmap.ACCESS_READ)
    if sys.argv[2] and core.find(sys.argv[2].encode("utf-16-le")) < 0:
        print(f"{sys.argv[1]}: the result box's label '{sys.argv[2]}' is not in the core: the search finds nothing")
        sys.exit(1)
    for secret in sys.argv[3:]:
        # Four digits alone are too common in a program's memory to mean a
        # card; as UTF-16 they are Qt's own text.
        forms = [("UTF-16", secret.encode("utf-16-le"))]
        if len(secret) > 4:
            forms.append(("UTF-8", secret.encode()))
        for form, pattern in forms:
            for match in re.finditer(re.escape(pattern), core):
                found = True
                start = max(match.start() - 48, 0)
                context = re.sub(rb"[^ -~]", b".", core[start:match.start() + 64]).decode()
                print(f"{sys.argv[1]}: '{secret}' ({form}) left at offset {match.start()}: {context}")
sys.exit(1 if found else 0)
SEARCH
}

# The label of the last card before New entry: its last four digits and its
# expiry, the year as its card text says.
last=${customers[2]%% *}
year=$(record_year "$("$decoder" "$new_entry_card_text")")
status=0
search_core new-entry.core "${last: -4} 06/${year: -2}" "${customers[@]:0:3}" || status=1
search_core exit.core "" "${customers[@]}" || status=1
((status == 0)) || exit 1
echo "no name, number or first three groups of four customers in the window's cores after New entry and at exit"
