#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Without any display the program explains itself in one line and fails,
# instead of Qt aborting with a core dump.
# Usage: no_display_test.sh VESKARY_PROGRAM
set -euo pipefail

status=0
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" 2>&1 > /dev/null) || status=$?
if [[ $status -ne 1 ]]; then
  echo "expected exit status 1, got $status: $message" >&2
  exit 1
fi
if [[ $(printf '%s\n' "$message" | wc -l) -ne 1 || $message != *"no graphical display"* ]]; then
  echo "expected one line about the missing display, got: $message" >&2
  exit 1
fi
echo "no display: $message"
