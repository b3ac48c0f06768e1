#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the build into a fresh prefix, checks that everything a desktop
# and a developer need is in place, then builds and runs a C program against
# the installed library twice: through pkg-config and through the CMake
# package.
# Usage: install_test.sh BUILD_DIR C_COMPILER [EXTRA_C_FLAGS], with
# VESKARY_APP_ID, which names the desktop entry and the metainfo.
set -euo pipefail

# Under a clock faked years ahead (faketime, run to find tests that depend on
# today's date) the installed files are stamped in the future and Ninja
# re-runs CMake for the consumer forever. Nothing here depends on the date,
# so the test runs on the real clock.
if [[ ${LD_PRELOAD:-} == *faketime* ]]; then
  exec env -u LD_PRELOAD -u FAKETIME "$0" "$@"
fi

build_dir=$1
c_compiler=$2
extra_flags=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build_dir" --prefix "$prefix" > "$work/install.log" || {
  cat "$work/install.log" >&2
  fail "cmake --install failed"
}

pc_file=$(find "$prefix" -name veskarycrypto.pc -print -quit)
[[ -n $pc_file ]] || fail "no veskarycrypto.pc installed"
libdir=$(dirname "$(dirname "$pc_file")")

expected=(
  bin/veskary
  include/veskary/veskary_crypto.h
  share/veskary/VESKHELP.TXT
  "share/applications/$VESKARY_APP_ID.desktop"
  "share/metainfo/$VESKARY_APP_ID.metainfo.xml"
  share/man/man1/veskary.1.gz
  share/man/man1/veskary-cli.1.gz
  share/man/man3/libveskarycrypto.3.gz
  share/doc/veskary/administrators.md.gz
  share/doc/veskary/clerks.md.gz
  share/doc/veskary/reading-side.md.gz
  share/doc/libveskarycrypto-dev/integrators.md.gz
  share/bash-completion/completions/veskary-cli
  share/icons/hicolor/16x16/apps/veskary.png
  share/icons/hicolor/48x48/apps/veskary.png
  share/icons/hicolor/256x256/apps/veskary.png
  share/icons/hicolor/scalable/apps/veskary.svg
)
for file in "${expected[@]}"; do
  [[ -f $prefix/$file ]] || fail "missing $file"
done
[[ -x $prefix/bin/veskary ]] || fail "bin/veskary is not executable"
desktop-file-validate "$prefix/share/applications/$VESKARY_APP_ID.desktop" || fail "the desktop entry is not valid"
[[ -f $libdir/cmake/veskarycrypto/veskarycryptoConfig.cmake ]] || fail "missing the CMake package"

# The real file, the SONAME link programs load, and the link the linker uses.
real=$(find "$libdir" -maxdepth 1 -type f -name 'libveskarycrypto.so.*.*.*' -print -quit)
[[ -n $real ]] || fail "no versioned libveskarycrypto.so in $libdir"
soname=$(readelf -d "$real" | sed -n 's/.*Library soname: \[\(.*\)\].*/\1/p')
[[ $soname == libveskarycrypto.so.1 ]] || fail "SONAME is '$soname'"
[[ -L $libdir/$soname && $(readlink -f "$libdir/$soname") == "$real" ]] || fail "$soname does not lead to $real"
[[ -L $libdir/libveskarycrypto.so && $(readlink -f "$libdir/libveskarycrypto.so") == "$real" ]] ||
  fail "libveskarycrypto.so does not lead to $real"

# pkg-config, with nothing from the source or build tree on any path, names
# this prefix's own folders.
flags=$(PKG_CONFIG_PATH=$(dirname "$pc_file") pkg-config --cflags --libs veskarycrypto)
[[ $flags == "-I$prefix/include -L$libdir -lveskarycrypto"* ]] || fail "pkg-config gives '$flags'"
# shellcheck disable=SC2086 # the flags are words by design
"$c_compiler" -std=c11 -Wall -Wextra -Werror $extra_flags "$here/installed_client.c" $flags -o "$work/client_pkgconfig"
readelf -d "$work/client_pkgconfig" | grep -q "NEEDED.*\[$soname\]" || fail "the client does not load $soname"
# Its card text, under settings from the installed veskary-cli, reads back
# with the same veskary-cli.
export VESKARY_CONFIG=$work/veskary.conf
"$prefix/bin/veskary-cli" init --output "$VESKARY_CONFIG" > /dev/null
expect_card_text() {
  local decoded
  decoded=$(tail -1 <<< "$1" | "$prefix/bin/veskary-cli" decode)
  [[ $decoded == '{"line":1,"type":"Visa","number":"4111111111111111","month":"12","year":"2030","csc":"123","name":"PAT SMITH"}' ]] ||
    fail "the installed client's card text decodes to '$decoded'"
}
expect_card_text "$(LD_LIBRARY_PATH=$libdir "$work/client_pkgconfig")"

# The CMake package.
cmake -S "$here/cmake_consumer" -B "$work/consumer" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$c_compiler" \
  -DCMAKE_C_FLAGS="$extra_flags" -DCMAKE_EXE_LINKER_FLAGS="$extra_flags" \
  -DCLIENT_SOURCE="$here/installed_client.c" > "$work/consumer.log" || {
  cat "$work/consumer.log" >&2
  fail "the CMake package was not usable"
}
cmake --build "$work/consumer" > "$work/consumer-build.log" || {
  cat "$work/consumer-build.log" >&2
  fail "building against the CMake package failed"
}
expect_card_text "$(LD_LIBRARY_PATH=$libdir "$work/consumer/installed_client")"
