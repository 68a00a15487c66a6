#!/usr/bin/env bash
# Cross-builds the core without Qt for 64-bit Windows into build-windows/:
# ravelto-cli.exe and ravelto_core_tests.exe, statically linked, with Debian's
# MinGW-w64 (scripts/setup-debian.sh installs it). Run the tests under Wine
# with `ctest -R ravelto_windows_core` in build/.
# Usage: scripts/build-windows.sh [cmake --build options...]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-windows
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-windows.sh: $tool is missing; install g++-mingw-w64-x86-64-posix (scripts/setup-debian.sh)." >&2
    exit 2
  fi
done
if [ ! -f /usr/src/googletest/CMakeLists.txt ]; then
  echo "build-windows.sh: /usr/src/googletest is missing; install googletest (scripts/setup-debian.sh)." >&2
  exit 2
fi
if [ ! -f "$dir/build.ninja" ]; then
  # -O2 as the Linux build: GCC 12 warns falsely of string copies at -O3.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake"
fi
cmake --build "$dir" --target ravelto-cli ravelto_core_tests "$@"
