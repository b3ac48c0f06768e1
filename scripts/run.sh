#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds the two programs (nothing else) and starts
# the window with a demo deployment settings file: a random key, IV and
# record table made once under build/ (never committed), readable by its
# owner only.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh program
# Errors and warnings still reach the terminal; the list of what was found
# does not.
cmake --preset default >/dev/null
cmake --build --preset default --target veskary veskary-cli

settings=build/default/demo-veskary.conf
if [[ ! -e $settings ]]; then
  build/default/cli/veskary-cli init --output "$settings"
fi

VESKARY_CONFIG=$PWD/$settings exec build/default/gui/veskary
