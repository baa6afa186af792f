#!/usr/bin/env bash
# Installs what building and testing need on Debian 12, and only what is missing,
# so a second run costs well under a second.
set -euo pipefail

need=(cmake ninja-build g++ clang clang-format-14 libclang-rt-14-dev
      googletest libgtest-dev libgmock-dev libutfcpp-dev
      g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686
      wine wine32:i386 wine64 xvfb xauth pulseaudio pulseaudio-utils
      imagemagick x11-utils xdotool python3 nsis gettext)

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
