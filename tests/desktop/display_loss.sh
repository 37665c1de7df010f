#!/bin/sh
# The window when its display goes or its start goes wrong, on displays of its own (Xvfb): a list
# opened, an item added, then the X server killed, or the window killed as xkill and a desktop's
# Force Quit do; each must end with status 1, say where the list went, and keep a recovery copy that
# holds the list with the item, which the next start names. Then a display that is not there, a
# start under a tight address-space limit, and a SIGTERM while the start is stuck.
#
#   display_loss.sh BUILD_DIR SOURCE_DIR
set -eu

build=$1
source=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/tallivex-display-XXXXXX")
app=
bus=
mute=
# shellcheck source=scripts/x-session.sh
. "$source/scripts/x-session.sh"
cleanup() {
    for pid in $bus $mute; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    x_cleanup
}
trap cleanup EXIT
trap 'exit 1' INT TERM
x_skip_without_tools "the display tests"
window=$build/tallivex-window
docs=$work/docs
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/app.err" ]; then
        echo "the program's standard error:" >&2
        cat "$work/app.err" >&2
    fi
    if [ -s "$work/xvfb.log" ]; then
        echo "Xvfb's log (DISPLAY=${DISPLAY:-}):" >&2
        cat "$work/xvfb.log" >&2
    fi
    exit 1
}

printf 'Material,Price,Qty,Width,Height\nPlywood sheet,42.5,6,,\n' > "$work/before.csv"
printf 'Material,Price,Qty,Width,Height\nPlywood sheet,42.5,6,,\nNails,0.1,100,,\n' > "$work/after.csv"
"$build/tallivex" import "$work/before.csv" "$work/before.tx" > /dev/null || fail "tallivex import"
"$build/tallivex" import "$work/after.csv" "$work/after.tx" > /dev/null || fail "tallivex import"

# A session bus of its own where D-Bus is installed, as a desktop has; else none.
session_bus=unix:path=$work/no-bus
if command -v dbus-daemon > /dev/null; then
    dbus-daemon --session --nofork --address="unix:path=$work/bus" > /dev/null 2>&1 &
    bus=$!
    x_poll "the session bus did not start" test -S "$work/bus" || fail "dbus-daemon"
    session_bus=unix:path=$work/bus
fi

# Runs "$@" (the program, or prlimit and the program) on the session bus.
start() { x_run env DBUS_SESSION_BUS_ADDRESS="$session_bus" "$@"; }

shown_or_ended() { x_shown '^M' || x_program_ended; }

# Waits for the program to end and sets $status; fails when it does not end in 10 s.
ended() {
    x_poll "the program did not end" x_program_ended || fail "$1: the program did not end"
    status=0
    wait "$app" || status=$?
    app=
}

key() { xdotool key --clearmodifiers "$@"; }

# A new display with M.tx in a fresh documents folder, open in the window, an item added.
changed_list() {
    x_cleanup_display
    rm -rf "$docs"
    mkdir -p "$docs"
    cp "$work/before.tx" "$docs/M.tx"
    x_start 1024x768x24 || fail "Xvfb"
    start "$window" "$docs/M.tx"
    main=$(x_window '^M') || fail "$1: M.tx did not open in the window"
    x_title "$main" "M — Tallivex" || fail "$1: the window is not M.tx's"
    x_keyboard "$main" || fail "$1: the window did not get the keyboard"
    key Insert
    x_focus '^List Maint' || fail "$1: Insert did not open List Maint"
    xdotool type --delay 10 'Nails'
    key Tab
    xdotool type --delay 10 '0.1'
    key Tab
    xdotool type --delay 10 '100'
    key Return
    x_gone '^List Maint' || fail "$1: Enter did not close List Maint"
}

x_cleanup_display() {
    if [ -n "${x_server:-}" ]; then
        kill "$x_server" 2> /dev/null || true
        wait "$x_server" 2> /dev/null || true
        x_server=
    fi
}

# The ending that a lost display must have: status 1, the loss and the copy's name on standard
# error, the copy holding the changed list, the list's own file as it was, the copy noted.
lost_display_kept() {
    [ "$status" -eq 1 ] || fail "$1: the program ended with status $status, not 1"
    grep -qx "tallivex: the connection to the display $DISPLAY was lost" "$work/app.err" ||
        fail "$1: standard error does not say that the display was lost"
    copy=$(sed -n 's/^tallivex: the unsaved changes to "M" were kept in //p' "$work/app.err")
    [ -n "$copy" ] || fail "$1: standard error does not say where the changes went"
    case $copy in
        "$docs/M (recovered "*").tx") ;;
        *) fail "$1: the copy $copy is not in the documents folder" ;;
    esac
    cmp "$copy" "$work/after.tx" || fail "$1: the recovery copy does not hold the list with the item added"
    cmp "$docs/M.tx" "$work/before.tx" || fail "$1: M.tx changed"
    grep -qxF "$copy" "$docs/.tallivex-recovered" || fail "$1: the recovery copy is not noted for the next start"
    [ "$(grep -c . "$work/app.err")" -eq 2 ] || fail "$1: standard error holds more than the two lines"
}

changed_list "the X server killed"
x_cleanup_display
ended "the X server killed"
lost_display_kept "the X server killed"

# The next start names the copy in a message box before the list; OK takes the note away.
x_start 1024x768x24 || fail "Xvfb"
start "$window" "$docs/M.tx"
x_focus '^Tallivex$' > /dev/null || fail "the next start did not name the recovery copy"
key Return
main=$(x_window '^M') || fail "the next start did not open M.tx after the note"
x_keyboard "$main" || fail "the list did not get the keyboard after the note"
[ ! -e "$docs/.tallivex-recovered" ] || fail "the note of the recovery copy is still there after it was shown"
key ctrl+q
ended "Ctrl+Q after the note"
[ "$status" -eq 0 ] || fail "Ctrl+Q after the note: status $status"

changed_list "the window killed"
xdotool windowkill "$main"
ended "the window killed"
lost_display_kept "the window killed"
x_cleanup_display

# A display with no server (a free number, checked just before), the window's binary run itself;
# test_e2e_window_choice runs it through tallivex --window.
n=990
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
status=0
DISPLAY=:$n QT_QPA_PLATFORM= "$window" > "$work/app.out" 2> "$work/app.err" < /dev/null || status=$?
[ "$status" -eq 1 ] || fail "a display with no server: status $status"
[ "$(cat "$work/app.err")" = "tallivex: cannot open the display :$n" ] || fail "a display with no server: not the message"

# The sanitizers reserve more address space than any tight limit leaves.
if grep -qa __asan_init "$window"; then
    echo "display tests passed; the address-space limit is not tried under a sanitizer"
    exit 0
fi

rm -rf "$docs"
mkdir -p "$docs"
cp "$work/before.tx" "$docs/M.tx"
x_start 1024x768x24 || fail "Xvfb"
# A tight limit: the window opens, or the start ends with a message; either way SIGTERM ends it.
for mib in 200 120 100; do
    limit=${mib}MiB
    start prlimit --as=$((mib * 1024 * 1024)) "$window" "$docs/M.tx"
    x_poll "under $limit: the window neither opened nor ended" shown_or_ended || fail "under $limit: no window"
    if ! x_program_ended; then
        kill -TERM "$app"
        ended "SIGTERM under $limit"
        [ "$status" -eq 0 ] || fail "SIGTERM under $limit: status $status"
    else
        ended "under $limit"
        [ "$status" -eq 1 ] || fail "under $limit: the start ended with status $status"
        grep -q '^tallivex: cannot open a window: \|^tallivex: the window cannot go on: ' "$work/app.err" ||
            fail "under $limit: the start ended without a message"
    fi
done
# SIGTERM in the middle of that start: it ends, with nothing to keep.
start prlimit --as=$((200 * 1024 * 1024)) "$window" "$docs/M.tx"
sleep 0.1
kill -TERM "$app"
ended "SIGTERM 0.1 s into a start under 200MiB"
[ "$status" -eq 0 ] || [ "$status" -eq 143 ] || fail "SIGTERM 0.1 s into a start under 200MiB: status $status"
cmp "$docs/M.tx" "$work/before.tx" || fail "M.tx changed under the limits"
[ "$(ls -A "$docs")" = "M.tx" ] || fail "the starts under the limits left files in the documents folder"

# A start stuck inside Qt: a session bus that takes the connection and never answers holds the
# accessibility bridge's start for good. SIGTERM ends it all the same, with nothing to keep.
python3 -c '
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
held = []
while True:
    held.append(s.accept()[0])
' "$work/mute-bus" &
mute=$!
x_poll "the mute bus did not start" test -S "$work/mute-bus" || fail "the mute bus"
session_bus=unix:path=$work/mute-bus
start "$window" "$docs/M.tx"
sleep 1
x_program_ended && fail "the stuck start ended by itself"
kill -TERM "$app"
ended "SIGTERM in a stuck start"
[ "$status" -eq 143 ] || fail "SIGTERM in a stuck start: status $status, not that of SIGTERM"
[ "$(ls -A "$docs")" = "M.tx" ] || fail "SIGTERM in a stuck start left files in the documents folder"

echo "display tests passed"
