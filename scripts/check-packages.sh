#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages and checks them as a distribution would: lintian
# finds no error, each package holds exactly the expected files, the man
# pages (the programs' and the library's) render without a warning and the
# guides they name are installed, the desktop entry and the AppStream
# metainfo validate, and the one version reaches every package, the
# metainfo, the pkg-config file and veskary-cli --version.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/package.sh >/dev/null

failures=0
fail() {
  echo "check-packages: $*" >&2
  failures=$((failures + 1))
}

deb() {
  local found=(build/package/"$1"_*.deb)
  [[ -f ${found[0]} ]] || { echo "check-packages: no package $1 in build/package" >&2; exit 1; }
  echo "${found[0]}"
}

library=$(deb libveskarycrypto1)
development=$(deb libveskarycrypto-dev)
programs=$(deb veskary)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
# shellcheck source=scripts/lib/project_names.sh.in
source build/package-build/project_names.sh

echo "=== lintian"
lintian --fail-on error --suppress-tags initial-upload-closes-no-bugs "$library" "$development" "$programs" ||
  fail "lintian reports errors"

echo "=== file lists"
# Files and links only, with the target of each link; folders follow from them.
contents() {
  dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^[^.]*\.\//, "/"); print }' | sort
}
expect_contents() {
  local package=$1
  shift
  if ! diff -u <(printf '%s\n' "$@" | sort) <(contents "$package") >&2; then
    fail "$(basename "$package") does not hold exactly the expected files (- expected, + found)"
  fi
}
doc() {
  echo "/usr/share/doc/$1/changelog.Debian.gz"
  echo "/usr/share/doc/$1/copyright"
}
mapfile -t library_docs < <(doc libveskarycrypto1)
mapfile -t development_docs < <(doc libveskarycrypto-dev)
mapfile -t programs_docs < <(doc veskary)
expect_contents "$library" \
  "/usr/lib/$multiarch/libveskarycrypto.so.1 -> libveskarycrypto.so.1.0.0" \
  "/usr/lib/$multiarch/libveskarycrypto.so.1.0.0" \
  "${library_docs[@]}"
expect_contents "$development" \
  /usr/include/veskary/veskary_crypto.h \
  "/usr/lib/$multiarch/libveskarycrypto.so -> libveskarycrypto.so.1" \
  "/usr/lib/$multiarch/pkgconfig/veskarycrypto.pc" \
  "/usr/lib/$multiarch/cmake/veskarycrypto/veskarycryptoConfig.cmake" \
  "/usr/lib/$multiarch/cmake/veskarycrypto/veskarycryptoConfigVersion.cmake" \
  "/usr/lib/$multiarch/cmake/veskarycrypto/veskarycryptoTargets.cmake" \
  "/usr/lib/$multiarch/cmake/veskarycrypto/veskarycryptoTargets-relwithdebinfo.cmake" \
  /usr/share/man/man3/libveskarycrypto.3.gz \
  /usr/share/doc/libveskarycrypto-dev/integrators.md.gz \
  "${development_docs[@]}"
expect_contents "$programs" \
  /usr/bin/veskary \
  /usr/bin/veskary-cli \
  "/usr/share/applications/$app_id.desktop" \
  "/usr/share/metainfo/$app_id.metainfo.xml" \
  /usr/share/bash-completion/completions/veskary-cli \
  /usr/share/man/man1/veskary.1.gz \
  /usr/share/man/man1/veskary-cli.1.gz \
  /usr/share/veskary/VESKHELP.TXT \
  /usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/veskary.png \
  /usr/share/icons/hicolor/scalable/apps/veskary.svg \
  /usr/share/doc/veskary/administrators.md.gz \
  /usr/share/doc/veskary/clerks.md.gz \
  /usr/share/doc/veskary/reading-side.md.gz \
  "${programs_docs[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for package in "$library" "$development" "$programs"; do
  dpkg-deb -x "$package" "$work/root"
done
root=$work/root

echo "=== man pages"
for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/man3/*.3.gz; do
  if ! MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/page.err" || [[ -s $work/page.err ]]; then
    cat "$work/page.err" >&2
    fail "$(basename "$page") does not render cleanly"
  fi
  grep -q '^NAME' "$work/page.txt" || fail "$(basename "$page") rendered without a NAME section"
done

echo "=== guides"
# Every guide a man page names is in a package (roff's \& taken out).
named_guides=$(zcat "$root"/usr/share/man/man*/*.gz | sed 's/\\&//g' |
  grep -o '/usr/share/doc/[A-Za-z0-9.+-]*/[A-Za-z0-9._-]*\.md\.gz' | sort -u)
[[ -n $named_guides ]] || fail "no man page names a guide"
for guide in $named_guides; do
  [[ -f $root$guide ]] || fail "a man page names $guide, which no package holds"
done

echo "=== desktop entry and AppStream metainfo"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo is not valid"

echo "=== one version"
version=$(dpkg-deb -f "$programs" Version)
upstream=${version%-*}
for package in "$library" "$development"; do
  [[ $(dpkg-deb -f "$package" Version) == "$version" ]] || fail "$(basename "$package") is not version $version"
done
dpkg-deb -f "$development" Depends | grep -qx "libveskarycrypto1 (= $version)" ||
  fail "libveskarycrypto-dev does not depend on libveskarycrypto1 (= $version)"
[[ $("$root/usr/bin/veskary-cli" --version) == "veskary-cli $upstream" ]] ||
  fail "veskary-cli --version does not say $upstream"
grep -qx "Version: $upstream" "$root/usr/lib/$multiarch/pkgconfig/veskarycrypto.pc" ||
  fail "veskarycrypto.pc is not version $upstream"
grep -qx "prefix=/usr" "$root/usr/lib/$multiarch/pkgconfig/veskarycrypto.pc" ||
  fail "veskarycrypto.pc does not name /usr as its prefix"
grep -q "<release version=\"$upstream\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
  fail "the metainfo's release is not $upstream"
zcat "$root/usr/share/doc/veskary/changelog.Debian.gz" | head -1 | grep -q "^veskary ($version)" ||
  fail "the Debian changelog does not start with $version"

if ((failures > 0)); then
  echo "check-packages: ${failures} checks failed" >&2
  exit 1
fi
echo "packages: every check passed"
