#!/usr/bin/env bash
# Runs each fuzz target for a bounded time on a scratch copy of its seed corpus and fails on any
# finding (a crash, a sanitizer report, an allocation over 64 MB, a timeout). Inputs that fail are
# kept in BUILD_DIR/fuzz-findings/<target>/.
# Usage: scripts/fuzz-smoke.sh BUILD_DIR [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail

build=${1:?usage: scripts/fuzz-smoke.sh BUILD_DIR [SECONDS_PER_TARGET]}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
targets=(fuzz_list_file fuzz_profile_file fuzz_csv_import fuzz_term_input fuzz_quote_settings fuzz_print_rows)

work=$(mktemp -d "${TMPDIR:-/tmp}/tallivex-fuzz-smoke-XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
for target in "${targets[@]}"; do
  bin="$build/fuzz/$target"
  if [ ! -x "$bin" ]; then
    echo "fuzz-smoke: $bin is missing (configure with -DTALLIVEX_FUZZ=ON and build)" >&2
    exit 1
  fi
  mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
  log="$work/$target/log"
  if "$bin" -max_total_time="$seconds" -malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$work/$target/artifacts/" \
       "$work/$target/corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    echo "$target: ${runs:-?} runs in ${seconds} s, ${rate:-?} executions per second"
  else
    status=1
    echo "$target: FINDING" >&2
    grep -E 'ERROR|finding|SUMMARY|Test unit written|==[0-9]+==' "$log" | head -20 >&2 || tail -30 "$log" >&2
    mkdir -p "$build/fuzz-findings/$target"
    cp -a "$work/$target/artifacts/." "$build/fuzz-findings/$target/"
    echo "fuzz-smoke: the failing inputs are in $build/fuzz-findings/$target/" >&2
  fi
done
exit $status
