#!/usr/bin/env bash
# Prints the benchmark table: timings measured under Wine side by side with their references, then
# the size and the imported DLLs of each deliverable. Sections may be named: latency link staging names unicode.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset win32 >/dev/null
cmake --build --preset win32 --target bench >/dev/null

session=$PWD/build/win32/bench-session
trap 'tests/wine/session.sh stop "$session"' EXIT
tests/wine/session.sh start "$session" win32 >/dev/null
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(wine --version)"
echo
WINE_SESSION_DIR=$session tests/wine/run-wine-test.sh "$PWD/build/win32/bin/bench.exe" "$@"

echo
echo "| binary | size | imports | aim |"
echo "|---|---|---|---|"
for binary in build/win32/bin/Vantrel.exe build/win32/bin/ostrimo.dll; do
  size=$(stat -c %s "$binary")
  imports=$(i686-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ' | sed 's/ $//')
  printf '| %s | %d bytes (%.1f KiB) | %s | under 64 KiB, system DLLs only |\n' "$(basename "$binary")" "$size" "$(awk "BEGIN{print $size/1024}")" "$imports"
done
