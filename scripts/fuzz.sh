#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer targets (clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each on its committed seed corpus and
# on the seeds made here from the known-answer file (the test settings, their
# card texts and key files under the test key, which the committed corpus
# does not restate).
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
export VESKARY_KNOWN_ANSWERS="$root/tests/data/known_answers.txt"
# shellcheck source=tests/support/known_answers.sh
source tests/support/known_answers.sh

# write_known_answer_seeds DIR: DIR/<target>/ seeds from the known-answer
# file, written afresh on every run so they follow the file.
write_known_answer_seeds() {
  local dir=$1 des aes row text first_text=
  rm -rf "$dir"
  mkdir -p "$dir/deployment_settings" "$dir/card_text_decoder" "$dir/cipher" "$dir/key_files"
  des=$(known_settings des-cbc)
  aes=$(known_settings aes-256-gcm)

  # The settings reader: the valid files and the faults next to them.
  cd "$dir/deployment_settings"
  printf '%s\n' "$des" > valid
  printf 'format = des-cbc\n%s\n' "$des" > format_des_cbc
  printf 'format = rot13\n%s\n' "$des" > format_unknown
  sed '/^key/p' <<< "$des" > key_twice
  sed '/^scramble/d' <<< "$des" > missing_scramble
  sed -E 's/^(scramble *= *([0-9]+),.*),[0-9]+$/\1,\2/' <<< "$des" > scramble_repeats
  sed '/^scramble/s/$/,29/' <<< "$des" > scramble_too_long
  sed -E 's/ *= */=/; /^scramble/{s/=/=\t/; s/,/ , /g}; s/$/\r/' <<< "$des" | tr 'A-F' 'a-f' > compact_crlf_lowercase
  printf '%s\n' "$aes" > aes_valid
  printf '%s\n%s\n' "$aes" "$(grep '^iv' <<< "$des")" > aes_with_iv
  printf '%s\n%s\n' "$(grep -v '^key' <<< "$aes")" "$(grep '^key' <<< "$des")" > aes_des_length_key
  printf '%s\nformat = aes-256-gcm\n' "$(grep -v '^format' <<< "$aes")" > aes_format_after_key

  # The decoder (a first byte of 0 is text for the DES decoder, 0xA2 for
  # the authenticated one) and the cipher (three zero bytes: the configured
  # key and IV, the text's own length): every known card text.
  cd "$dir/card_text_decoder"
  while IFS=$'\t' read -r row _ _ _ _ _ _ text; do
    printf '\0%s' "$text" > "des_$row"
    printf '\0\0\0%s' "$text" > "$dir/cipher/des_$row"
    first_text=${first_text:-$text}
  done < <(known_entries des-cbc)
  printf '\0%s' "${first_text,,}" > lowercase_text
  printf '\xA2%s' "$first_text" > aes_des_text
  while IFS=$'\t' read -r row _ _ _ _ _ _ text; do
    printf '\xA2%s' "$text" > "aes_$row"
  done < <(known_entries aes-256-gcm)

  # The key file loader: the first byte says which files exist and how long
  # the index is, the index follows, then a key material file whose first
  # line wraps a key and IV of its own under the test key and IV.
  cd "$dir/key_files"
  { printf '\x04\0\0\0\0'; key_material 3; } > index_0
  { printf '\x08e\0\0\0junk'; key_material 2; } > index_out_of_range
  { printf '\x80'; key_material 20; } > no_index_file
  { printf '\x04\x11\0\0\0'; key_material 9; } > short_file_index_17
  { printf '\x04\x01\0\0\0'; key_material 3 $'\r\n'; } > windows_line_ends
  cd "$root"
}

des_cbc_hex() { # KEY IV: standard input encrypted, as hex on one line
  openssl enc -des-cbc -nopad -K "$1" -iv "$2" -provider legacy -provider default | xxd -p -u | tr -d '\n'
}

# key_material LINES [LINE_END]: the wrapping line under the test key, then
# LINES key lines under the key it wraps.
key_material() {
  local wrap_iv=FEDCBA9876543210 wrap_key=0123456789ABCDEF end=${2:-$'\n'} n
  printf '%s%s' "$wrap_iv" "$wrap_key" | des_cbc_hex "$(known_setting des-cbc key)" "$(known_setting des-cbc iv)"
  printf '%s' "$end"
  for ((n = 0; n < $1; n++)); do
    printf 'A1B2C3D4E5F6%04X0F1E2D3C4B5A%04X' "$n" "$n" | des_cbc_hex "$wrap_key" "$wrap_iv"
    printf '%s' "$end"
  done
}
known_seeds="$root/build/fuzz/known-answer-seeds"
write_known_answer_seeds "$known_seeds"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"
for target in "${targets[@]}"; do
  run="$root/build/fuzz/runs/$target"
  mkdir -p "$run/corpus" "$run/artifacts"
  echo "=== fuzz ${target}: ${seconds}s (log: ${run}/log)"
  inputs=("$root/fuzz/corpus/$target")
  [[ -d $known_seeds/$target ]] && inputs+=("$known_seeds/$target")
  if ! "$root/build/fuzz/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$run/artifacts/" \
      "$run/corpus" "${inputs[@]}" >"$run/log" 2>&1; then
    tail -n 60 "$run/log"
    echo "fuzz ${target}: FAILED (input saved in ${run}/artifacts)" >&2
    exit 1
  fi
  grep -E '^#[0-9]+[[:space:]]+DONE' "$run/log" || true
done
