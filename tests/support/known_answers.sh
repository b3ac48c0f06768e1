# shellcheck shell=bash
# SPDX-License-Identifier: Apache-2.0
# Sourced by the shell tests and scripts/fuzz.sh: reads the known-answer
# file (tests/data/known_answers.txt) named by VESKARY_KNOWN_ANSWERS, which
# the test's add_test passes, so no script depends on the folder it runs in.
# FORMAT is a section of the file: des-cbc or aes-256-gcm.

: "${VESKARY_KNOWN_ANSWERS:?names tests/data/known_answers.txt}"
[[ -r $VESKARY_KNOWN_ANSWERS ]] || {
  echo "cannot read the known-answer file $VESKARY_KNOWN_ANSWERS" >&2
  exit 1
}

# known_settings FORMAT: the whole settings file of that format, the shared
# lines first.
known_settings() {
  awk -v want="[$1]" '
    /^[[:space:]]*$/ || /^#/ { next }
    /^\[.*\]$/ { section = $0; next }
    /\t/ { next }
    section == "" || section == want { print }
  ' "$VESKARY_KNOWN_ANSWERS"
}

# known_setting FORMAT NAME: the value of one of its settings.
known_setting() {
  known_settings "$1" | sed -n "s/^[[:space:]]*$2[[:space:]]*=[[:space:]]*\(.*[^[:space:]]\)[[:space:]]*\$/\1/p"
}

# known_entries FORMAT: its entries, one a line, the fields separated by
# tabs: row, type, number, month, year, csc, name, card text.
known_entries() {
  awk -F '\t' -v want="[$1]" '
    /^#/ { next }
    /^\[.*\]$/ { section = $0; next }
    NF == 8 && section == want { print }
  ' "$VESKARY_KNOWN_ANSWERS"
}
