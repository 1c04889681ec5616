#!/usr/bin/env bash
# The demo: installs what is missing, builds the Windows deliverables, and runs both roads (a mailto
# link and a Simple MAPI send) in a fresh Wine prefix, showing what Corvenu received.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset win32 >/dev/null
cmake --build --preset win32 --target demo

session=$PWD/build/win32/demo-session
trap 'tests/wine/session.sh stop "$session"' EXIT
tests/wine/session.sh start "$session" win32 >/dev/null
WINE_SESSION_DIR=$session tests/wine/run-wine-test.sh "$PWD/build/win32/bin/demo.exe"
