#!/usr/bin/env bash
# Builds the three configurations:
#   native  Linux, clang, Debug with ASan/UBSan and the fuzz targets
#   win64   Windows x86-64 (mingw-w64 -posix, static): what the tests run under Wine
#   win32   Windows i686 (mingw-w64 -posix, static): the 32-bit deliverable
# into $VENKOR_BUILD_ROOT/<config> (default build/).
# Usage: scripts/build.sh [native|win64|win32 ...]   (default: all three)
set -euo pipefail
cd "$(dirname "$0")/.."
root="${VENKOR_BUILD_ROOT:-build}"
jobs=$(nproc)
configs=("$@")
((${#configs[@]})) || configs=(native win64 win32)

for c in "${configs[@]}"; do
  case "$c" in
    native)
      cmake -S . -B "$root/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DVENKOR_SANITIZE=ON -DVENKOR_FUZZ=ON >/dev/null ;;
    win64)
      cmake -S . -B "$root/win64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake >/dev/null ;;
    win32)
      cmake -S . -B "$root/win32" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake >/dev/null ;;
    *) echo "unknown configuration: $c" >&2; exit 2 ;;
  esac
  echo "== building $c"
  cmake --build "$root/$c" -j "$jobs"
done
