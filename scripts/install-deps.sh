#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages one job needs, asking apt only when one of
# them is missing. Each script names its job:
#
#   scripts/install-deps.sh program     build and run the window and veskary-cli
#   scripts/install-deps.sh test        build everything and run every test
#   scripts/install-deps.sh bench       the benchmarks
#   scripts/install-deps.sh package     the Debian packages
#   scripts/install-deps.sh screenshot  the README's picture
set -euo pipefail

program=(
  build-essential cmake ninja-build pkg-config
  libssl-dev
  qt6-base-dev libgl-dev libxkbcommon-dev fonts-dejavu-core qt6-wayland
  libcli11-dev nlohmann-json3-dev
)
man_pages=(scdoc gzip man-db)
packaging=(dpkg-dev fakeroot file lintian binutils desktop-file-utils appstream)
x_session=(xvfb xauth openbox xdotool xclip imagemagick)
screen_reader=(orca speech-dispatcher at-spi2-core dbus)
wayland_session=(sway wtype wl-clipboard)
bench=(libbenchmark-dev libxcb1-dev xvfb xauth)
test=(
  libgtest-dev libgmock-dev googletest
  clang libclang-rt-14-dev valgrind gdb strace
  bash-completion python3-cryptography
)

wanted=()
(($# > 0)) || set -- test
for job in "$@"; do
  case $job in
    program) wanted+=("${program[@]}") ;;
    test) wanted+=("${program[@]}" "${test[@]}" "${man_pages[@]}" "${packaging[@]}" "${x_session[@]}" "${bench[@]}"
      "${screen_reader[@]}" "${wayland_session[@]}") ;;
    bench) wanted+=("${program[@]}" "${bench[@]}") ;;
    package) wanted+=("${program[@]}" "${man_pages[@]}" "${packaging[@]}") ;;
    screenshot) wanted+=("${program[@]}" "${x_session[@]}") ;;
    *) echo "install-deps.sh: unknown job '$job' (program, test, bench, package or screenshot)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if ((EUID != 0)); then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
