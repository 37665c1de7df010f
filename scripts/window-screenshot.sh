#!/bin/sh
# Takes the README's picture of the list in the desktop window from the program itself: the sample
# list, costed with a profit margin of 20 % and a sales tax of 8.25 %, in a window as wide as it
# first opens (its whole tool bar) and 300 pixels high, on a display of its own (Xvfb), written to
# docs/images/window-list.png.
#
#   scripts/window-screenshot.sh [TALLIVEX]
#
# TALLIVEX is the program to run; by default build/release/tallivex, built first (with the window
# beside it) when missing.
set -eu

cd "$(dirname "$0")/.."
program=${1:-build/release/tallivex}
if [ ! -x "$program" ] || [ ! -x "$(dirname "$program")/tallivex-window" ]; then
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLIVEX_TESTS=OFF -DTALLIVEX_DESKTOP=ON > /dev/null
    cmake --build build/release --target tallivex tallivex-window > /dev/null
    program=build/release/tallivex
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

work=$(mktemp -d "${TMPDIR:-/tmp}/tallivex-screenshot-XXXXXX")
app=
# shellcheck source=scripts/x-session.sh
. scripts/x-session.sh
trap x_cleanup EXIT
trap 'exit 1' INT TERM
missing=$(x_tools_missing)
if [ -n "$missing" ]; then
    echo "window-screenshot: needs ${missing}(scripts/deps.sh installs them)" >&2
    exit 1
fi

mkdir "$work/docs" "$work/home" "$work/run"
chmod 700 "$work/run"
cp samples/Sample.tx "$work/docs/Sample.tx"
# The profile file: sales tax 8.25, then profit margin 20, little-endian doubles.
printf '\000\000\000\000\000\200\040\100\000\000\000\000\000\000\064\100' > "$work/docs/TallivexProfile.dat"

x_start 800x600x24
env -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" \
    TALLIVEX_DOCUMENTS="$work/docs" QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 \
    "$program" --window "$work/docs/Sample.tx" > "$work/app.log" 2>&1 &
app=$!
if ! main=$(x_window '^Sample'); then
    cat "$work/app.log" >&2
    exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$main")"
# shellcheck disable=SC2153 # set by the line above
xdotool windowsize "$main" "$WIDTH" 300
x_keyboard "$main"
mkdir -p docs/images
x_shot "$main" "$work/window-list.png"
xdotool key ctrl+q
wait "$app" || true
app=
if cmp -s "$work/window-list.png" docs/images/window-list.png; then
    echo "window-screenshot: docs/images/window-list.png is up to date"
else
    cp "$work/window-list.png" docs/images/window-list.png
    echo "window-screenshot: docs/images/window-list.png written"
fi
