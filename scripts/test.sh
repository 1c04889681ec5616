#!/usr/bin/env bash
# Every test: installs what is missing, builds both presets, runs the native unit tests and the
# end-to-end tests under Wine.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset host
cmake --build --preset host
ctest --preset host

cmake --preset win32
cmake --build --preset win32
ctest --preset win32
