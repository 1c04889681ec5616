#!/usr/bin/env bash
# Every test: installs what is missing, builds the presets, runs the native unit tests, each fuzz
# target briefly over its seeds, and the end-to-end tests under Wine: the 64-bit library's in a WoW64
# prefix, then the 32-bit build's (which also installs the setup as on 32-bit and 64-bit Windows).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

for preset in host fuzz win64 win32; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
