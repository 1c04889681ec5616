#!/usr/bin/env bash
# Every test: installs what is missing, builds the presets, runs the native unit tests, each fuzz
# target briefly over its seeds, and the end-to-end tests under Wine: the 64-bit library's in a WoW64
# prefix, then the 32-bit build's (which also installs the setup as on 32-bit and 64-bit Windows, and
# takes the 64-bit files from the win64 build before it).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# As many tests at once as the machine has cores, unless the caller says otherwise.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

for preset in host fuzz win64 win32; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
