#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds, and runs every test: once in a normal
# build and once under AddressSanitizer and UndefinedBehaviorSanitizer; then
# the logic tests once more under valgrind, every fuzz target briefly, and
# the Debian packages (lintian, their files, man pages, metainfo, version).
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh test

for preset in default asan; do
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  echo "=== ${preset}: tests"
  ctest --preset "$preset" --parallel 2
done

# valgrind sees what the sanitizers cannot: the uninstrumented release build
# and the OpenSSL calls in it. Any error or definite leak fails the test.
echo "=== default: crypto and card logic tests under valgrind"
time ctest --test-dir build/default -L memcheck -T memcheck --parallel 2 --output-on-failure \
  --overwrite MemoryCheckCommand="$(command -v valgrind)" \
  --overwrite "MemoryCheckCommandOptions=--error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite"

echo "=== fuzz: every target for 20 seconds"
time ./scripts/fuzz.sh

echo "=== packages: build the Debian packages and check them"
time ./scripts/check-packages.sh
