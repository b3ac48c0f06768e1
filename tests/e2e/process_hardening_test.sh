#!/usr/bin/env bash
# Both programs, once started, leave no core file behind and keep their
# memory and environment from other processes of the same user: the window
# program, and the console tool waiting at its first prompt on a terminal.
# Usage: process_hardening_test.sh VESKARY_PROGRAM VESKARY_CLI_PROGRAM
set -euo pipefail

veskary=$1
cli=$2

fail() {
  echo "process hardening test: $*" >&2
  exit 1
}

# Root may read any process, so as root the programs and the reader both run
# as user nobody: the reader is then another process of the same ordinary
# user, which is what the hardening has to keep out.
as_user=()
if ((EUID == 0)); then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

# shellcheck source=scripts/lib/work_session.sh
source "$(dirname "$0")/../../scripts/lib/work_session.sh"
chmod 755 "$work"

# The files in /proc/PID of a process that is not dumpable belong to root
# while it runs as someone else; waiting for that also waits until main has
# run.
wait_until_hardened() {
  local pid=$1 name=$2
  for _ in $(seq 200); do
    kill -0 "$pid" 2> /dev/null || fail "$name exited early"
    if [[ $(awk '/^Name:/ {print $2}' "/proc/$pid/status" 2> /dev/null) == "$name" &&
      $(stat -c %u "/proc/$pid/environ" 2> /dev/null) == 0 ]]; then
      return 0
    fi
    sleep 0.1
  done
  fail "$name (pid $pid) is still dumpable after 20 s"
}

check_process() {
  local pid=$1 name=$2 limits
  wait_until_hardened "$pid" "$name"
  limits=$(awk '/^Max core file size/ {print $5, $6}' "/proc/$pid/limits")
  [[ $limits == "0 0" ]] || fail "$name: core file size limits (soft, hard) are '$limits', expected '0 0'"
  if "${as_user[@]}" cat "/proc/$pid/environ" > "$work/environ" 2> /dev/null || [[ -s $work/environ ]]; then
    fail "$name: another process of the same user could read /proc/$pid/environ"
  fi
  echo "$name: core size 0 (soft and hard), not dumpable, /proc/$pid/environ refused"
}

# The console tool on a pseudo-terminal, kept open by a FIFO that is never
# written, so it waits at its first prompt.
mkfifo "$work/typing"
exec 3<> "$work/typing"
script -qfec "echo \$\$ > '$work/cli.pid'; exec ${as_user[*]} '$cli' encrypt" /dev/null \
  < "$work/typing" > "$work/cli.out" 2>&1 &
started+=($!)
for _ in $(seq 200); do
  grep -q 'Card type' "$work/cli.out" 2> /dev/null && break
  sleep 0.1
done
grep -q 'Card type' "$work/cli.out" || fail "veskary-cli encrypt showed no prompt: $(cat "$work/cli.out")"
cli_pid=$(cat "$work/cli.pid")
started+=("$cli_pid")
check_process "$cli_pid" veskary-cli

"${as_user[@]}" env QT_QPA_PLATFORM=offscreen "$veskary" > "$work/veskary.out" 2>&1 &
started+=($!)
check_process "$!" veskary
