#!/usr/bin/env bash
# Configures and builds both trees: build/win (the Windows program, its tools and Wine tests)
# and build/native (platform-free code with sanitizers, tests and fuzz targets).
#   scripts/build.sh [win|native|all]   (default all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
# BUILD_ROOT lets several work trees of one checkout build side by side.
build=${BUILD_ROOT:-$root/build}
jobs=$(nproc)

if [ "$what" = all ] || [ "$what" = win ]; then
  cmake -S "$root" -B "$build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
  cmake --build "$build/win" -j "$jobs"
fi
if [ "$what" = all ] || [ "$what" = native ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build/native" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build/native" -j "$jobs"
fi
