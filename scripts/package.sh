#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages libveskarycrypto1, libveskarycrypto-dev and
# veskary into build/package/, from a build of only what they ship,
# installed under /usr and compiled with Debian's hardening flags.
#
#   scripts/package.sh
#   sudo apt-get install ./build/package/*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh package

# CMake takes these from the environment when it first configures the tree.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
preprocessor_flags=$(dpkg-buildflags --get CPPFLAGS)
CFLAGS="$(dpkg-buildflags --get CFLAGS) $preprocessor_flags"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $preprocessor_flags"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

cmake --preset package >/dev/null
cmake --build --preset package

rm -f build/package/*.deb
cpack --config build/package-build/CPackConfig.cmake >build/package-build/cpack.log || {
  cat build/package-build/cpack.log >&2
  echo "package: cpack failed" >&2
  exit 1
}
ls -1 build/package/*.deb
