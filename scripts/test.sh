#!/usr/bin/env bash
# Every test: installs what is missing, builds the presets, runs the native unit tests, each fuzz
# target briefly over its seeds, and the end-to-end tests under Wine: the 64-bit library's in a WoW64
# prefix, then the 32-bit build's (which also installs the setup as on 32-bit and 64-bit Windows).
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset host
cmake --build --preset host
ctest --preset host

cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz

cmake --preset win64
cmake --build --preset win64
ctest --preset win64

cmake --preset win32
cmake --build --preset win32
ctest --preset win32
