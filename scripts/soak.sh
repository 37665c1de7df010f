#!/bin/sh
# The long soak: the seeded random walk of tests/test_soak.cpp with many more steps, over several
# seeds at once, in a build with AddressSanitizer and UBSan (whose leak check runs as each walk
# ends). Each seed's log is kept; a failure names its seed and step, and
#   TALLIVEX_SOAK_SEED=S TALLIVEX_SOAK_STEPS=N BUILD/tests/test_soak --gtest_filter=Soak.*
# replays it.
#
#   scripts/soak.sh [STEPS_PER_SEED] [SEED ...]     (default: 125000 steps, seeds 1 to 8)
#   BUILD=build/soak-long                           the build folder
set -eu
cd "$(dirname "$0")/.."

STEPS=${1:-125000}
[ $# -gt 0 ] && shift
SEEDS=${*:-1 2 3 4 5 6 7 8}
BUILD=${BUILD:-build/soak-long}
LOGS=$BUILD/soak-logs

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
  -DTALLIVEX_WERROR=ON -DTALLIVEX_SANITIZE=ON > /dev/null
cmake --build "$BUILD" --target test_soak
mkdir -p "$LOGS"

start=$(date +%s)
for seed in $SEEDS; do
  (
    rc=0
    TALLIVEX_SOAK_SEED=$seed TALLIVEX_SOAK_STEPS=$STEPS \
      "$BUILD/tests/test_soak" --gtest_filter='Soak.*' > "$LOGS/seed-$seed.log" 2>&1 || rc=$?
    echo $rc > "$LOGS/seed-$seed.rc"
  ) &
done
wait
elapsed=$(( $(date +%s) - start ))

failed=0
total=0
for seed in $SEEDS; do
  log=$LOGS/seed-$seed.log
  line=$(grep '^soak seed' "$log" || echo "soak seed $seed: no summary (the walk did not finish)")
  steps=$(echo "$line" | sed -n 's/^soak seed [0-9]*: \([0-9]*\) steps.*/\1/p')
  total=$((total + ${steps:-0}))
  # The exit status counts too: the leak check fails a walk after gtest has passed it.
  if [ "$(cat "$LOGS/seed-$seed.rc")" = 0 ]; then
    echo "PASS $line"
  else
    failed=1
    echo "FAIL $line"
    grep -A3 ', step [0-9]*:' "$log" || tail -20 "$log"
  fi
done
echo "$total steps over seeds $SEEDS in ${elapsed}s; logs in $LOGS"
exit $failed
