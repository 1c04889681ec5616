#!/usr/bin/env bash
# The demo: installs what is missing, builds the Windows deliverables (the 64-bit library too), and
# runs both roads (a mailto link, and a Simple MAPI send from a 32-bit and from a 64-bit program) in a
# fresh Wine prefix as on 64-bit Windows, showing what Corvenu received.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset win64 >/dev/null
cmake --build --preset win64 --target ostrimo dispatcher_sender
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target demo

session=$PWD/build/win32/demo-session
trap 'tests/wine/session.sh stop "$session"' EXIT
tests/wine/session.sh start "$session" win64 >/dev/null
WINE_SESSION_DIR=$session WINE_PREFIX_ARCH=win64 tests/wine/run-wine-test.sh "$PWD/build/win32/bin/demo.exe"
