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
  build/default/cli/veskary-cli init --output "$settings"
fi

VESKARY_CONFIG=$PWD/$settings exec build/default/gui/veskary
