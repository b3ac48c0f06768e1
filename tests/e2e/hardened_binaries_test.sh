#!/usr/bin/env bash
# The library and the programs as built carry the toolchain's hardening:
# relocations resolved at start and then read-only, a stack protector,
# position-independent programs, and libc calls fortified where the compiler
# could size their buffers (not every file has such a call, so the set of
# files as a whole must show one).
# Usage: hardened_binaries_test.sh FILE...
set -euo pipefail

command -v readelf > /dev/null || {
  echo "readelf is missing; scripts/install-deps.sh installs binutils" >&2
  exit 1
}

faults=()
fortified=()
for file in "$@"; do
  dynamic=$(readelf -d -W "$file")
  headers=$(readelf -l -W "$file")
  symbols=$(readelf --dyn-syms -W "$file")
  grep -Eq '\(FLAGS\).*BIND_NOW' <<< "$dynamic" || faults+=("$file: no BIND_NOW")
  grep -q 'GNU_RELRO' <<< "$headers" || faults+=("$file: no GNU_RELRO segment")
  grep -q ' __stack_chk_fail' <<< "$symbols" || faults+=("$file: no stack protector (__stack_chk_fail)")
  if grep -q ' INTERP ' <<< "$headers"; then
    grep -Eq '\(FLAGS_1\).*PIE' <<< "$dynamic" || faults+=("$file: program is not position-independent")
  fi
  fortified+=($(grep -oE ' __[a-z0-9_]+_chk\b' <<< "$symbols" | grep -v __stack_chk || true))
done
((${#fortified[@]} > 0)) || faults+=("no fortified _chk call in any of: $*")

if ((${#faults[@]} > 0)); then
  printf 'not hardened: %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "hardened: BIND_NOW, GNU_RELRO, stack protector, PIE programs; fortified calls: $(printf '%s\n' "${fortified[@]}" | sort -u | tr '\n' ' ')"
