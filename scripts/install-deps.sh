#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages that building, running and testing Veskary
# need, asking apt only when one of them is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config binutils
  libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev valgrind gdb
  qt6-base-dev libgl-dev libxkbcommon-dev fonts-dejavu-core libxcb1-dev
  xvfb xauth xdotool xclip desktop-file-utils
  libcli11-dev nlohmann-json3-dev
  scdoc man-db bash-completion appstream
  dpkg-dev fakeroot file lintian
  openbox imagemagick
  orca speech-dispatcher at-spi2-core dbus
  sway wtype wl-clipboard qt6-wayland
  strace
  python3-cryptography
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if ((EUID != 0)); then
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
