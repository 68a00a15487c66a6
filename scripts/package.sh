#!/usr/bin/env bash
# Builds the Debian package of the program: build/ravelto_VERSION_ARCH.deb,
# installable with `apt install ./build/ravelto_*.deb`. Only the two programs
# are built for it (the tests and benchmarks are not needed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup-debian.sh"
"$root/scripts/build.sh" --target ravelto ravelto-cli
cd "$root/build"
rm -f ravelto_*.deb
cpack
ls "$root"/build/ravelto_*.deb
