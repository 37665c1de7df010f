#!/usr/bin/env bash
# The scale run: builds the program and its scale driver in Release (g++, with the benchmarks), then
# has the whole program open a list of a million items from the document list, add an item, save
# with Ctrl+S and close, ten times in a row; then the same with a small list among 10,000 others in
# 100 folders, three times, where the close is mostly the document list reading them all. Each run
# prints each cycle's step times (the open is the framework's read, the document's second read and
# the two table builds) and its memory: the resident peak of the cycle, the resident set and the
# heap in use once the list has closed. Exit status 1 when a step goes wrong or the last cycle
# takes more memory than the first by more than the driver's margin.
#
#   scripts/scale.sh [BUILD_DIR] [-- DRIVER_ARGS]   default build/scale-release; with DRIVER_ARGS
#                                                  (--items N, --cycles K, --lists L) one run of those
#   TALLIVEX_BENCH_DIR=/tmp                         where the lists go (default /dev/shm, else /tmp)
#
# It takes about half a minute and 450 MB of memory. Not part of `make test`: no unit test times
# anything or loads a list this large.
set -euo pipefail

build=build/scale-release
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  build=$1
  shift
fi
[ "${1:-}" = "--" ] && shift

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
  -DTALLIVEX_BENCH=ON -DTALLIVEX_TESTS=OFF >/dev/null
cmake --build "$build" --target scale_cycle >/dev/null

echo "Machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'); $(date -u +%Y-%m-%d)"
if [ $# -gt 0 ]; then
  exec "$build/bench/scale_cycle" "$@"
fi
status=0
echo
echo "== A list of 1,000,000 items, ten cycles"
"$build/bench/scale_cycle" --items 1000000 --cycles 10 || status=1
echo
echo "== A list of 1,000 items among 10,000 others in 100 folders, three cycles"
"$build/bench/scale_cycle" --items 1000 --cycles 3 --lists 10000 || status=1
exit $status
