#!/usr/bin/env bash
# Installs what is missing and builds Veskary.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset default
cmake --build --preset default
echo "Built the crypto library in build/default/crypto; the card entry window is not part of this build yet."
