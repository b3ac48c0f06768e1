#!/bin/bash
# Runs one test program against a private Xvfb server, for what only a real
# X server shows (the PRIMARY selection). Exit status 77, a skip, when Xvfb
# is not installed.
set -u
command -v Xvfb > /dev/null || { echo "Xvfb not installed: skipped"; exit 77; }
fail() {
  echo "run_with_xvfb: $*" >&2
  exit 1
}
# shellcheck source=scripts/lib/work_session.sh
source "$(dirname "$0")/../../scripts/lib/work_session.sh"
# shellcheck source=scripts/lib/private_xvfb.sh
source "$(dirname "$0")/../../scripts/lib/private_xvfb.sh"
start_xvfb 800x600
"$@"
