#!/usr/bin/env bash
# The list screen on a list whose first name is very long (10^9 UTF-16 units by default, a 2 GB
# file in the program's own wide form, then 19 short items): the real program in an 80x24 tmux
# pane opens it, five Down keys move the selection, and Ctrl+Q ends it. Prints the time to the
# first screen, the CPU time of the five keys, and the resident peak against the list itself (the
# name's units) and the file's size.
#
#   scripts/long-name.sh [TALLIVEX] [UNITS]     default build/release/tallivex, 1000000000
#
# The file goes to /dev/shm (else /tmp) and is removed afterwards; it needs about three times
# UNITS bytes of free memory beyond the file itself.
set -euo pipefail

cd "$(dirname "$0")/.."
program=${1:-build/release/tallivex}
units=${2:-1000000000}
if [ ! -x "$program" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLIVEX_TESTS=OFF > /dev/null
  cmake --build build/release --target tallivex > /dev/null
  program=build/release/tallivex
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
command -v tmux > /dev/null || { echo "long-name: tmux is needed" >&2; exit 1; }

scratch=/dev/shm
[ -w "$scratch" ] || scratch=${TMPDIR:-/tmp}
work=$(mktemp -d "$scratch/tallivex-long-XXXXXX")
tmux_() { tmux -S "$work/sock" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/docs"
list="$work/docs/long.tx"

# Little-endian bytes of a number, as printf escapes.
le() {
  local value=$1 count=$2 out="" i
  for ((i = 0; i < count; i++)); do
    out+=$(printf '\\x%02x' $((value >> (8 * i) & 0xFF)))
  done
  printf '%s' "$out"
}
doubles='\x00\x00\x00\x00\x00\x00\x08\x40\x00\x00\x00\x00\x00\x00\x24\x40'  # price 3, quantity 10
doubles+='\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'  # width, height 0
doubles+='\x00\x00\x00\x00\x00\x00\x3e\x40'                                  # total 30
{
  # A wide string whose length takes 32 bits: FF FE FF, then FF FFFF and the length.
  printf "\xff\xfe\xff\xff\xff\xff$(le "$units" 4)"
  head -c $((2 * units)) < <(yes w | tr '\n' '\0')
  printf "$doubles"
  for ((i = 1; i < 20; i++)); do printf "\xff\xfe\xff\x04T\x00i\x00l\x00e\x00$doubles"; done
} > "$list"
size=$(stat -c %s "$list")

start=$(date +%s%N)
tmux_ new-session -d -x 80 -y 24 -s long \
  "LC_ALL=C.UTF-8 TERM=tmux-256color exec $(printf '%q' "$program") --documents $(printf '%q' "$work/docs") $(printf '%q' "$list")"
until tmux_ capture-pane -p -t long 2> /dev/null | grep -q '^Tile'; do sleep 0.05; done
shown=$(date +%s%N)
pid=$(tmux_ display -p -t long '#{pane_pid}')
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
sleep 0.5
before=$(cpu)
for _ in 1 2 3 4 5; do tmux_ send-keys -t long Down; done
last=-1
while :; do
  sleep 0.5
  now=$(cpu)
  [ "$now" = "$last" ] && break
  last=$now
done
after=$(cpu)
peak=$(awk '/^VmHWM:/ { print $2 * 1024 }' "/proc/$pid/status")
tmux_ send-keys -t long C-q

awk -v units="$units" -v size="$size" -v ms=$(((shown - start) / 1000000)) -v ticks=$((after - before)) \
    -v hz="$(getconf CLK_TCK)" -v peak="$peak" 'BEGIN {
  list = 2 * units
  printf "name of %d units, file of %d bytes\n", units, size
  printf "first screen after %d ms\n", ms
  printf "five Down keys: %.2f s of CPU\n", ticks / hz
  printf "resident peak %.2f GB: the list %.2f GB, beyond it %.3f x the file\n", peak / 1e9, list / 1e9, (peak - list) / size
}'
