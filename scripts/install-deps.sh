#!/usr/bin/env bash
# Installs the Debian packages Corvale needs to build and run, when any is
# missing; with --tests also what the tests use (GoogleTest, the programs
# the tests compare the program's files with, and fusefat with mkfs.vfat for
# the FAT sticks the tests mount through FUSE). Runs apt-get as root (through
# sudo when not root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-dejavu-core fonts-liberation2 fonts-wine
  libsqlite3-dev
  # A saved PDF's objects read and written again.
  libqpdf-dev
  mdbtools mdbtools-dev libglib2.0-dev
  xdg-utils
  # Names in other scripts: Chinese and Korean (one font for both), Devanagari.
  fonts-wqy-microhei fonts-lohit-deva
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(
    googletest libgtest-dev
    sqlite3 unrtf python3 libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils xvfb xclip xdotool openbox wmctrl
    fusefat dosfstools
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please run as root (apt-get needs it) or install sudo." >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
