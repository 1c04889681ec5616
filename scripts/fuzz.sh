#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds (default 600), all at once, and prints
# each one's executions; crashing inputs land in build/fuzz/findings/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
scripts/install-deps.sh
cmake --preset fuzz -DFUZZ_SMOKE_SECONDS="$seconds" >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz -L fuzz -j "$(nproc)" --timeout $((seconds + 300)) --output-log build/fuzz/fuzz-run.log
grep -E '^[0-9]+: stat::number_of_executed_units|^[0-9]+: Test command' build/fuzz/fuzz-run.log || true
