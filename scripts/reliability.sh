#!/usr/bin/env bash
# The full reliability sweep of the saves: the checks of tests/test_reliability_crash.cpp and
# tests/test_reliability_failures.cpp with TALLIVEX_RELIABILITY_FULL=1, which kills the save at
# every write, fsync and rename (the unit test run tries a stride of the writes of the big list)
# and injects ENOSPC and EIO at every write of a 10,000-item list as well. Then prints the figures
# against their goals:
#
#   kill points tried, files corrupted (goal 0), hidden files left after the next start (goal 0)
#   failures injected, data lost (goal 0)
#
#   scripts/reliability.sh [BUILD_DIR]     default build/debug, configured as make build does if new
#
# Needs strace (scripts/deps.sh installs it) and leave to trace. Exit status 1 when a figure misses
# its goal or a check fails, 2 when it cannot run. About a minute on two cores.
set -euo pipefail

build=${1:-build/debug}
here=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v strace >/dev/null; then
  echo "reliability.sh: strace is missing: scripts/deps.sh installs it" >&2
  exit 2
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLIVEX_WERROR=ON >/dev/null
fi
cmake --build "$build" --target tallivex tallivex_save_driver test_reliability_crash test_reliability_failures >/dev/null

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

echo "Machine: $(nproc) CPUs, $(uname -sr), strace $(strace -V | head -1 | awk '{print $4}'); $(date -u +%Y-%m-%d)"
start=$(date +%s)
status=0
pids=()
for t in test_reliability_crash test_reliability_failures; do
  TALLIVEX_RELIABILITY_FULL=1 "$build/tests/$t" >"$logs/$t.log" 2>&1 &
  pids+=($!)
done
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then status=1; fi
done
elapsed=$(( $(date +%s) - start ))

cat "$logs"/*.log | grep -E '^\[  (PASSED|FAILED|SKIPPED) +\]' | sed 's/^/  /' || true
if grep -q '^\[  SKIPPED \]' "$logs"/*.log; then
  grep -h -A1 'Skipped$' "$logs"/*.log | head -4 >&2 || true
  echo "reliability.sh: checks were skipped: no figures" >&2
  exit 2
fi
if [ "$status" -ne 0 ]; then
  grep -h -B2 -A12 'Failure$' "$logs"/*.log | head -60 >&2 || true
fi

echo
echo "== kill sweeps (SIGKILL at each write, fsync and rename of the save)"
grep -h '^reliability: kill sweep: ' "$logs"/*.log | sed 's/^reliability: kill sweep: /  /'
echo
echo "== failures injected, and saves that must keep what the file was"
grep -h '^reliability: ' "$logs"/*.log | grep -v 'kill sweep' | sed 's/^reliability: /  /'
echo

grep -h '^reliability: ' "$logs"/*.log | awk -v elapsed="$elapsed" -v status="$status" '
  /kill sweep/ {
    for (i = 1; i <= NF; i++) {
      if ($(i + 1) == "kill" && $(i + 2) == "points") tried += $i
      if ($(i + 1) == "files" && $(i + 2) == "corrupted,") corrupted += $i
      if ($(i + 1) == "with" && $(i + 4) == "file") left += $i
    }
    next
  }
  {
    for (i = 1; i <= NF; i++) {
      if ($(i + 1) == "failures" && $(i + 2) == "injected,") injected += $i
      if ($(i + 1) == "saves,") saves += $i
      if ($(i + 1) == "with" && $(i + 2) == "data") lost += $i
    }
  }
  function row(label, value, goal) {
    verdict = goal == "" ? "" : (value + 0 == goal ? "PASS" : "FAIL")
    if (verdict == "FAIL") failed++
    printf "%-48s %8d %8s  %s\n", label, value, goal == "" ? "" : "goal " goal, verdict
  }
  END {
    row("Kill points tried", tried, "")
    row("Files corrupted (neither old nor new bytes)", corrupted, 0)
    row("Hidden files left after the next start", left, 0)
    row("Failures injected", injected, "")
    row("Saves that must keep links, owner and bits", saves, "")
    row("Data lost (target changed, or hidden file left)", lost, 0)
    printf "%-48s %8s\n", "Every check of the two programs", status == 0 ? "passed" : "FAILED"
    printf "%-48s %7ds\n", "Time", elapsed
    exit (failed || status != 0) ? 1 : 0
  }'
