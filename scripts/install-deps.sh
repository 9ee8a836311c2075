#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Quillmoor need (lld:
# the linker the builds use when it is there).
# Does nothing when every package is already present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config lld python3
  libgtest-dev libgmock-dev libboost-dev
  libsdl2-dev libx11-dev libxext-dev libxtst-dev libfreetype-dev libfontconfig-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  libvorbis-dev libfluidsynth-dev timgm6mb-soundfont
  xvfb xauth twm
  clang-format clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
