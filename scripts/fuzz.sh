#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds (default 600), all at once, and prints
# each one's executions; crashing inputs land in build/fuzz/findings/.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
scripts/install-deps.sh
cmake --preset fuzz -DFUZZ_SMOKE_SECONDS="$seconds" >/dev/null
cmake --build --preset fuzz
# Verbose, so that the log holds every run's statistics and not only a failing one's; and the
# executions are worth printing after a finding too, so a failing run does not end the script.
status=0
ctest --preset fuzz -L '^fuzz$' -j "$(nproc)" -V --timeout $((seconds + 300)) --output-log build/fuzz/fuzz-run.log \
  >/dev/null || status=$?
grep -E '^[0-9]+: stat::number_of_executed_units|^[0-9]+: Test command|^ *[0-9]+/[0-9]+ Test +#' \
  build/fuzz/fuzz-run.log || true
# Back to the short runs of the test command.
cmake --preset fuzz -UFUZZ_SMOKE_SECONDS >/dev/null
exit $status
