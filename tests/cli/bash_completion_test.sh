#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Drives the bash completion of veskary-cli as bash does on Tab, and checks
# that it offers exactly the commands and options that veskary-cli --help
# lists, so the two cannot drift apart.
# Usage: bash_completion_test.sh VESKARY_CLI COMPLETION_FILE
set -euo pipefail

cli=$1
completion=$2
failures=0

# shellcheck disable=SC1091 # the system's completion helpers
source /usr/share/bash-completion/bash_completion
# shellcheck disable=SC1090
source "$completion"

# Completes the last word of the given command line; prints the offers sorted.
offers() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _veskary_cli veskary-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect() {
  local what=$1 expected=$2 actual=$3
  if [[ $expected != "$actual" ]]; then
    echo "FAIL $what" >&2
    diff <(echo "$expected") <(echo "$actual") >&2 || true
    failures=$((failures + 1))
  fi
}

# The long options and commands a help text lists.
listed() {
  "$cli" "$@" --help | sed -nE 's/^  (-[a-z],)?(--[a-z-]+).*/\2/p'
}
commands=$("$cli" --help | sed -n '/^Subcommands:/,$p' | sed -nE 's/^  ([a-z]+) .*/\1/p')

expect "top level" "$( (echo "$commands"; listed) | sort)" "$(offers veskary-cli '')"
for command in $commands; do
  expect "$command options" "$(listed "$command" | sort)" "$(offers veskary-cli "$command" --)"
done

expect "a command by its start" "keyfiles" "$(offers veskary-cli key)"
expect "an option by its start" "--force" "$(offers veskary-cli init --forc)"
expect "a format by its start" "aes-256-gcm" "$(offers veskary-cli init --format a)"
expect "a number is the user's" "" "$(offers veskary-cli keyfiles --index '')"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/keys"
touch "$work/texts.txt"
cd "$work"
expect "decode takes files" "$(printf 'keys\ntexts.txt')" "$(offers veskary-cli decode '')"
expect "--dir takes folders" "keys" "$(offers veskary-cli keyfiles --dir '')"

if ((failures > 0)); then
  exit 1
fi
echo "bash completion: every check passed"
