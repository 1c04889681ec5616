#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds: starts from the committed seeds, keeps what it
# learns in a working corpus of the build, and leaves any crashing input in the build's findings.
#   run-target.sh TARGET SEEDS WORKING-CORPUS SECONDS
set -eu
target=$1 seeds=$2 corpus=$3 seconds=$4
mkdir -p "$corpus" "$(dirname "$corpus")/../findings"
findings=$(cd "$(dirname "$corpus")/../findings" && pwd)
exec "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$findings/$(basename "$target")-" "$corpus" "$seeds"
