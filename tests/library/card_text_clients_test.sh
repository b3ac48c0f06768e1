#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# A C program and a Python ctypes program make card texts with the library
# and read them back: the known answers (computed outside Veskary), the
# texts veskary-cli encrypt makes for the same entry (the Go action's), what
# veskary-cli decode reads from theirs, every check's code and message, the
# decoder's refusals, the key check values and the key files.
# Usage: card_text_clients_test.sh C_CLIENT PY_CLIENT LIBRARY VESKARY_CLI [PRELOAD]
# PRELOAD is put in LD_PRELOAD for Python, which a sanitized library needs.
set -euo pipefail

c_client=$1
py_client=$2
library=$3
cli=$4
preload=${5:-}

# shellcheck source=tests/support/known_answers.sh
source "$(dirname "$0")/../support/known_answers.sh"
# shellcheck source=tests/support/console_clock.sh
source "$(dirname "$0")/../support/console_clock.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "card text clients: $*" >&2
  failures=$((failures + 1))
}

settings() {
  known_settings "$1" > "$work/$1.conf"
  chmod 600 "$work/$1.conf"
}
settings des-cbc
settings aes-256-gcm
{
  known_setting des-cbc key | sed 's/^/key = /'
  known_setting des-cbc iv | sed 's/^/iv = /'
  echo "scramble = $(seq -s, 1 28)"
} > "$work/identity.conf"
chmod 600 "$work/identity.conf"
export VESKARY_CONFIG=$work/des-cbc.conf

python_client() {
  if [[ -n $preload ]]; then
    LD_PRELOAD="$preload${LD_PRELOAD:+ $LD_PRELOAD}" ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0 python3 "$py_client" "$library" "$@"
  else
    python3 "$py_client" "$library" "$@"
  fi
}

# expect OUTPUT ARGS...: both clients print OUTPUT for ARGS.
expect() {
  local expected=$1 got shown
  shift
  shown="$*"
  shown=${shown:0:120}
  got=$("$c_client" "$@" 2>&1) || true
  [[ $got == "$expected" ]] || fail "C client $shown: '${got:0:200}', expected '${expected:0:200}'"
  got=$(python_client "$@" 2>&1) || true
  [[ $got == "$expected" ]] || fail "Python client $shown: '${got:0:200}', expected '${expected:0:200}'"
}

# made ARGS...: the C client's output, checked to be a card text.
made() {
  local text
  text=$("$c_client" "$@") || true
  [[ $text =~ ^[0-9A-F]+$ ]] || fail "C client $* made '$text'"
  echo "$text"
}

type_digit() { [[ $1 == mastercard ]] && echo 0 || echo 1; }
type_name() { [[ $1 == mastercard ]] && echo MasterCard || echo Visa; }

# decoded_json TYPE NUMBER MONTH YEAR CSC NAME: what veskary-cli decode says
# of the first line for that card.
decoded_json() {
  printf '{"line":1,"type":"%s","number":"%s","month":"%s","year":"%s","csc":"%s","name":"%s"}' \
    "$(type_name "$1")" "$2" "$3" "$4" "$5" "$6"
}

# The known texts, to the character: the record, the table, the key, the
# padding. Every known entry expires in 2027 or later.
while IFS=$'\t' read -r row type number month year csc name text; do
  expect "$text" encrypt "$(type_digit "$type")" "$number" "$month" "$year" "$csc" "$name" 2027 1
  expect "$(type_digit "$type") $number $month $year $csc $name" decode "$text"
  [[ $("$cli" decode <<< "$text") == "$(decoded_json "$type" "$number" "$month" "$year" "$csc" "$name")" ]] ||
    fail "veskary-cli decode does not read the known text of $row"
done < <(known_entries des-cbc)

# The authenticated format: a fresh nonce each time, so its texts are
# checked by reading them back, with veskary-cli and with the clients.
while IFS=$'\t' read -r row type number month year csc name text; do
  digit=$(type_digit "$type")
  VESKARY_CONFIG=$work/aes-256-gcm.conf expect "$digit $number $month $year $csc $name" decode "$text"
  first=$(VESKARY_CONFIG=$work/aes-256-gcm.conf made encrypt "$digit" "$number" "$month" "$year" "$csc" "$name" 2027 1)
  second=$(VESKARY_CONFIG=$work/aes-256-gcm.conf python_client encrypt "$digit" "$number" "$month" "$year" "$csc" "$name" 2027 1)
  [[ $first != "$second" && ${first:0:2} == 02 && ${second:0:2} == 02 ]] || fail "$row: '$first' and '$second'"
  for made_text in "$first" "$second"; do
    [[ $(VESKARY_CONFIG=$work/aes-256-gcm.conf "$cli" decode <<< "$made_text") == \
       "$(decoded_json "$type" "$number" "$month" "$year" "$csc" "$name")" ]] ||
      fail "veskary-cli decode does not read the library's $row text"
  done
done < <(known_entries aes-256-gcm)

# Today's date from the clock, as veskary-cli encrypt and the window take
# it: the same text for the same entry, the number as pasted, the name as
# the name box keeps it. The expiry is three years after the first year
# veskary-cli takes; the library reads the same system clock.
first_year=$(first_year_taken "$cli") || fail "veskary-cli encrypt named no years it takes"
year=$((${first_year:-0} + 3))
from_cli=$(printf 'type=mastercard\nnumber=5555-5555-5555-4444\nmonth=06\nyear=%s\ncsc=123\nname=jane q public\n' "$year" |
  "$cli" encrypt)
expect "$from_cli" encrypt 0 "5555 5555 5555 4444" 06 "$year" 123 "jane q public"
expect "0 5555555555554444 06 $year 123 JANE Q PUBLIC" decode "$from_cli"

# Every check, in Go's order, with its code and its message; the expiry on
# the date given.
long_name=$(printf 'A%.0s' $(seq 2013))
while IFS='|' read -r expected type number month year csc name; do
  expect "$expected" encrypt "$type" "$number" "$month" "$year" "$csc" "$name" 2030 6
done <<EOF_CHECKS
error -101: Card number is not numeric. Only digits allowed|0|55555555A5554444|12|2030|123|PAT
error -102: Card number too short|0|555555555555444|12|2030|123|PAT
error -103: Not a valid MasterCard number|0|4111111111111111|12|2030|123|PAT
error -104: Invalid card number length|1|411111111111111|12|2030|123|PAT
error -105: Not a valid Visa card number|1|5555555555554444|12|2030|123|PAT
error -106: Invalid card number|0|5555555555554445|12|2030|123|PAT
error -107: Card is expired|0|5555555555554444|05|2030|123|PAT
error -108: Expiration date is not valid|0|5555555555554444|13|2030|123|PAT
error -109: CSC code missing or incomplete|0|5555555555554444|06|2030|12|PAT
error -110: Name must be filled in|0|5555555555554444|06|2030|123|
error -111: Name contains unsupported characters|0|5555555555554444|06|2030|123|ŁUKASZ
error -112: Name on card is too long|0|5555555555554444|06|2030|123|$long_name
EOF_CHECKS
made encrypt 0 5555555555554444 06 2030 123 PAT 2030 6 > /dev/null
VESKARY_CONFIG=$work/missing.conf expect "error -3: Encryption key is not configured" \
  encrypt 0 5555555555554444 06 2030 123 PAT 2030 6

# The decoder's refusals as codes.
des_text=$(known_entries des-cbc | head -1 | cut -f8)
aes_text=$(known_entries aes-256-gcm | head -1 | cut -f8)
expect "error -201: not hex text" decode "XYZ"
expect "error -205: not a single card text" decode "$des_text$des_text"
VESKARY_CONFIG=$work/aes-256-gcm.conf expect "error -207: not a card text under these settings" decode "$des_text"
# Under a table that keeps nothing apart, a 13-digit Visa whose name starts
# with digits also reads as 4222222222222006.
ambiguous=$(VESKARY_CONFIG=$work/identity.conf made encrypt 1 4222222222222 12 2030 123 "006 SMITH" 2030 6)
VESKARY_CONFIG=$work/identity.conf expect "error -206: ambiguous card number length" decode "$ambiguous"
VESKARY_CONFIG=$work/missing.conf expect "error -3: Encryption key is not configured" decode "$aes_text"

des_kcv=$(sed -n 's/^key check value\t//p' "$VESKARY_KNOWN_ANSWERS" | head -1)
aes_kcv=$(sed -n 's/^key check value\t//p' "$VESKARY_KNOWN_ANSWERS" | tail -1)
expect "$des_kcv" kcv
VESKARY_CONFIG=$work/aes-256-gcm.conf expect "$aes_kcv" kcv
VESKARY_CONFIG=$work/missing.conf expect "error -3: Encryption key is not configured" kcv

# The key files, in a folder of their own.
mkdir "$work/run"
cd "$work/run"
expect "not requested" keyfiles
INITIALIZE=1 expect "absent" keyfiles
VESKARY_CONFIG=$work/missing.conf INITIALIZE=1 expect "waiting" keyfiles
# keyfiles prints the index file's path, then the key material file's.
written=$("$cli" keyfiles --index 3)
mapfile -t key_files <<< "$written"
INITIALIZE=1 expect "loaded" keyfiles
# Card texts then follow the key files' key, as EncryptString does: read
# with them, and only with them; the key check value is theirs.
under_key_files=$(INITIALIZE=1 made encrypt 0 5555555555554444 06 2030 123 PAT 2030 6)
[[ $("$cli" decode --key-files <<< "$under_key_files" 2>/dev/null) == "$(decoded_json mastercard 5555555555554444 06 2030 123 PAT)" ]] ||
  fail "veskary-cli decode --key-files does not read a text made after InitializeCryptoInterface"
[[ $("$cli" decode <<< "$under_key_files") == '{"line":1,"error":"does not decrypt to a card record"}' ]] ||
  fail "a text made under the key files' key reads under the settings' key"
INITIALIZE=1 expect "0 5555555555554444 06 2030 123 PAT" decode "$under_key_files"
INITIALIZE=1 expect "$("$cli" check | sed -n 's/^key files key check value: //p')" kcv
expect "$des_kcv" kcv
chmod g+w "${key_files[1]}"
INITIALIZE=1 expect "refused: $("$cli" check | sed -n 's/^key files: not loaded: \(.*\); the configured key stays$/\1/p')" keyfiles

# Threads that race for the first reading of the settings.
cd "$work"
expect_threads=$("$c_client" encrypt 0 5555555555554444 12 2030 123 PAT 2026 12)
threads_out=$("$c_client" threads 2>&1) || true
[[ $threads_out == "$expect_threads" ]] || fail "threads: ${threads_out:0:2000}"

# Refused arguments, from C where a wrong size can be passed.
[[ $("$c_client" misuse) == "misuse refused" ]] || fail "$("$c_client" misuse)"

if ((failures > 0)); then
  echo "card text clients: $failures checks failed" >&2
  exit 1
fi
echo "card text clients: every check passed"
