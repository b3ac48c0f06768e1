#!/usr/bin/env bash
# What another process could still find in veskary-cli's memory at the
# moment it exits, for encrypt, decode and decode --key-files: a core taken
# there under gdb must hold neither the card number, the name nor the key's
# hex text. Each find is reported with what surrounds it, so its origin can
# be traced.
# Usage: core_secrets_test.sh VESKARY_CLI_PROGRAM
# Exits 77 (skipped) when gdb is missing or may not read the process.
set -euo pipefail

cli=$(realpath "$1")
# shellcheck source=tests/support/known_answers.sh
source "$(dirname "$0")/../support/known_answers.sh"
# shellcheck source=tests/support/console_clock.sh
source "$(dirname "$0")/../support/console_clock.sh"

if ! command -v gdb > /dev/null; then
  echo "gdb is missing; scripts/install-deps.sh installs it"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

key=$(known_setting des-cbc key)
known_settings des-cbc > veskary.conf
chmod 600 veskary.conf
export VESKARY_CONFIG=$work/veskary.conf
# A year the tool takes whenever the test runs: it takes this year and the
# nine after.
first_year=$(first_year_taken "$cli") || { echo "veskary-cli encrypt named no years it takes" >&2; exit 1; }
year=$((first_year + 3))
printf 'type=visa\nnumber=4111111111111111\nmonth=06\nyear=%s\ncsc=123\nname=Pat Smith\n' "$year" > entry.txt

# gdb starts the program itself, so it may trace it although the program
# makes itself non-dumpable; the core is taken as the process exits.
# core_at_exit NAME INPUT OUTPUT ARGUMENTS...: leaves the core in NAME.core.
core_at_exit() {
  local name=$1 input=$2 output=$3
  shift 3
  gdb -q -nx -batch \
    -ex 'set pagination off' \
    -ex 'catch syscall exit_group' \
    -ex "run $* < $input > $output" \
    -ex "gcore $name.core" \
    -ex 'kill' \
    --args "$cli" > "$name.gdb.log" 2>&1 || true
  if [[ ! -s $name.core ]]; then
    echo "gdb took no core of $name; gdb says:"
    cat "$name.gdb.log"
    exit 77
  fi
  # The environment is always in the process's memory: without it the core
  # holds nothing gdb could read, and finding no secrets in it proves nothing.
  if ! grep -a -q -F "VESKARY_CONFIG=$VESKARY_CONFIG" "$name.core"; then
    echo "gdb could not read the memory of $name; gdb says:"
    cat "$name.gdb.log"
    exit 77
  fi
}

# The key is also looked for by halves: a freed buffer may keep part of it.
secrets=(4111111111111111 'Pat Smith' 'PAT SMITH' "$key" "${key:0:8}" "${key:8:8}")
found=0
search_core() {
  local core=$1
  for secret in "${secrets[@]}"; do
    while IFS=: read -r offset _; do
      found=1
      context=$(dd if="$core" bs=1 skip=$((offset > 48 ? offset - 48 : 0)) count=112 status=none |
        LC_ALL=C tr -c '[:print:]' '.')
      echo "$core: '$secret' left at offset $offset: $context"
    done < <(grep -a -b -o -F -- "$secret" "$core" || true)
  done
}

core_at_exit encrypt entry.txt card-text.txt encrypt
[[ $(cat card-text.txt) =~ ^[0-9A-F]{80}$ ]] || {
  echo "veskary-cli encrypt gave no card text under gdb: $(cat card-text.txt)" >&2
  exit 1
}
search_core encrypt.core

core_at_exit decode card-text.txt decoded.txt decode
grep -q -F '"number":"4111111111111111"' decoded.txt || {
  echo "veskary-cli decode gave no card under gdb: $(cat decoded.txt)" >&2
  exit 1
}
search_core decode.core

# With key files, the deployment key unwraps them: it must go as well.
mkdir keys
(cd keys && "$cli" keyfiles --index 5 --dir . > /dev/null)
(cd keys && core_at_exit ../decode-key-files ../card-text.txt ../decoded-key-files.txt decode --key-files)
search_core decode-key-files.core

if ((found)); then
  exit 1
fi
echo "no card number, name or key text in the cores of encrypt, decode and decode --key-files at exit"
