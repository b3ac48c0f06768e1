#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer targets (clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each on its committed seed corpus.
# Any crash, leak, sanitizer report or failed check stops with an error.
#
#   scripts/fuzz.sh                    every target for 20 seconds
#   scripts/fuzz.sh 3600               every target for an hour
#   scripts/fuzz.sh 3600 cipher        only the named targets
#
# Inputs found along the way are kept in build/fuzz/runs/<target>/corpus for
# the next run; a failing input is saved in build/fuzz/runs/<target>/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
targets=("${@:2}")
if ((${#targets[@]} == 0)); then
  for seeds in fuzz/corpus/*/; do
    targets+=("$(basename "$seeds")")
  done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

root="$PWD"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
for target in "${targets[@]}"; do
  run="$root/build/fuzz/runs/$target"
  mkdir -p "$run/corpus" "$run/artifacts"
  echo "=== fuzz ${target}: ${seconds}s (log: ${run}/log)"
  if ! "$root/build/fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$run/artifacts/" \
      "$run/corpus" "$root/fuzz/corpus/$target" >"$run/log" 2>&1; then
    tail -n 60 "$run/log"
    echo "fuzz ${target}: FAILED (input saved in ${run}/artifacts)" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$run/log" || true
done
