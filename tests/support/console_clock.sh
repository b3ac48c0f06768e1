# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# first_year_taken VESKARY_CLI: the first expiry year veskary-cli encrypt
# takes, this year by the tool's own clock. The tool names the years it
# takes when it refuses one, so a script learns the year from the program
# under test and never from a clock of its own.
first_year_taken() {
  local refusal
  refusal=$("$1" encrypt <<< 'year=0' 2>&1) && return 1
  [[ $refusal =~ year\ must\ be\ ([0-9]{4})\ to\ [0-9]{4}$ ]] || return 1
  printf '%s\n' "${BASH_REMATCH[1]}"
}
