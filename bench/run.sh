#!/usr/bin/env bash
# Prints the benchmark table: timings measured under Wine side by side with their references, then
# the 64-bit library against the 32-bit one, then the size and the imported DLLs of each deliverable.
# Sections may be named: latency link staging names samename unicode sessions check bitness.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset win32 >/dev/null
cmake --build --preset win32 --target bench >/dev/null
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target bench >/dev/null

# No section named: every section.
wanted() {
  local section=$1 arg
  shift
  [ $# -eq 0 ] && return 0
  for arg in "$@"; do
    [ "$arg" = "$section" ] && return 0
  done
  return 1
}

session=$PWD/build/win32/bench-session
trap 'tests/wine/session.sh stop "$session"' EXIT
tests/wine/session.sh start "$session" win32 win64 >/dev/null
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(wine --version)"
echo
sections=()
for section in latency link staging names samename unicode sessions check; do
  wanted "$section" "$@" && sections+=("$section")
done
if [ ${#sections[@]} -gt 0 ]; then
  WINE_SESSION_DIR=$session tests/wine/run-wine-test.sh "$PWD/build/win32/bin/bench.exe" "${sections[@]}"
fi

# Both libraries in one WoW64 prefix, as on 64-bit Windows, taking turns so that both meet the same
# load of a shared machine.
if wanted bitness "$@"; then
  echo
  echo "| benchmark, in a WoW64 prefix | library | this system | reference | aim |"
  echo "|---|---|---|---|---|"
  for round in 1 2; do
    for bits in 32 64; do
      WINE_SESSION_DIR=$session WINE_PREFIX_ARCH=win64 \
        tests/wine/run-wine-test.sh "$PWD/build/win${bits}/bin/bench.exe" latency staging |
        sed -n "s/^| \(release latency\|staging throughput\)\(.*\)$/| \1\2/p" |
        sed "s/^| \([^|]*\) |/| \1 (round $round) | ${bits}-bit |/"
    done
  done
  echo "Aim: the 64-bit library within 5% of the 32-bit one."
fi

echo
echo "| binary | size | imports | aim |"
echo "|---|---|---|---|"
for binary in build/win32/bin/Vantrel.exe build/win32/bin/ostrimo.dll build/win64/bin/ostrimo.dll \
    build/win32/bin/VantrelCheck.exe build/win64/bin/VantrelCheck64.exe; do
  size=$(stat -c %s "$binary")
  objdump=i686-w64-mingw32-objdump
  name=$(basename "$binary")
  case $binary in
    build/win64/*) objdump=x86_64-w64-mingw32-objdump name="$name (64-bit)" ;;
  esac
  imports=$("$objdump" -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ' | sed 's/ $//')
  printf '| %s | %d bytes (%.1f KiB) | %s | under 64 KiB, system DLLs only |\n' "$name" "$size" "$(awk "BEGIN{print $size/1024}")" "$imports"
done
