#!/usr/bin/env bash
# Installs what is missing, builds Veskary and starts its window with a demo
# deployment settings file: a random key, IV and record table made once under
# build/ (never committed), readable by its owner only.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default

settings=build/default/demo-veskary.conf
if [[ ! -e $settings ]]; then
  random_hex() { od -An -N8 -tx1 /dev/urandom | tr -d ' \n' | tr 'a-f' 'A-F'; }
  (
    umask 077
    {
      echo "# Demo deployment settings made by scripts/run.sh: random, for trying Veskary out."
      echo "key = $(random_hex)"
      echo "iv = $(random_hex)"
      echo "scramble = $(shuf -i 1-28 | paste -sd, -)"
    } > "$settings"
  )
  echo "Made demo deployment settings in $settings"
fi

VESKARY_CONFIG=$PWD/$settings exec build/default/cardentry/veskary
