# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the scripts and tests that start programs in the background:
# gives them a work folder in $work and removes it, with every process whose
# PID was added to "started", when the script ends. private_xvfb.sh adds a
# private X server to it.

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
