#!/bin/sh
# Takes the README's picture of the list screen from the program itself: the sample list, costed
# with a profit margin of 20 % and a sales tax of 8.25 %, in an 80x24 tmux pane.
#
#   scripts/readme-capture.sh [TALLIVEX]            prints the capture
#   scripts/readme-capture.sh --update [TALLIVEX]   writes it into README.md
#
# TALLIVEX is the program to run; by default build/release/tallivex, built first when missing.
set -eu

cd "$(dirname "$0")/.."
update=no
if [ "${1:-}" = "--update" ]; then
    update=yes
    shift
fi
program=${1:-build/release/tallivex}
if [ ! -x "$program" ]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLIVEX_TESTS=OFF > /dev/null
    cmake --build build/release --target tallivex > /dev/null
    program=build/release/tallivex
fi
command -v tmux > /dev/null || { echo "readme-capture: tmux is needed" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

work=$(mktemp -d "${TMPDIR:-/tmp}/tallivex-capture-XXXXXX")
tmux_() { tmux -u -S "$work/sock" -f /dev/null "$@"; }
cleanup() {
    tmux_ kill-server 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir "$work/docs"
cp samples/Sample.tx "$work/docs/Sample.tx"
# The profile file: sales tax 8.25, then profit margin 20, little-endian doubles.
printf '\000\000\000\000\000\200\040\100\000\000\000\000\000\000\064\100' > "$work/docs/TallivexProfile.dat"

LC_ALL=C.UTF-8 tmux_ new-session -d -x 80 -y 24 -s capture \
    "env HOME='$work' LC_ALL=C.UTF-8 TERM=tmux-256color '$program' --documents '$work/docs' '$work/docs/Sample.tx'"
tries=0
until tmux_ capture-pane -p -t capture 2> /dev/null | grep -q 'SALES TAX: 8.25 %'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
        echo "readme-capture: the list screen did not show" >&2
        exit 1
    fi
    sleep 0.05
done
LC_ALL=C.UTF-8 tmux_ capture-pane -p -t capture > "$work/screen"
tmux_ send-keys -t capture C-q

if [ "$update" = no ]; then
    cat "$work/screen"
    exit 0
fi
# The block after the marker line, up to its closing fence, is replaced.
awk -v screen="$work/screen" '
    skip && /^```$/ { skip = 0; print "```text"; while ((getline line < screen) > 0) print line; print "```"; next }
    skip { next }
    /^<!-- list screen: scripts\/readme-capture.sh -->$/ { print; getline; skip = 1; next }
    { print }
' README.md > "$work/README.md"
if cmp -s README.md "$work/README.md"; then
    echo "readme-capture: README.md is up to date"
else
    cat "$work/README.md" > README.md
    echo "readme-capture: README.md updated"
fi
