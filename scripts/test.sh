#!/usr/bin/env bash
# Every test: installs what is missing, builds the presets, runs the native unit tests, each fuzz
# target briefly over its seeds, and the end-to-end tests under Wine.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset host
cmake --build --preset host
ctest --preset host

cmake --preset fuzz
cmake --build --preset fuzz
ctest --preset fuzz

cmake --preset win32
cmake --build --preset win32
ctest --preset win32
