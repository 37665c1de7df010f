# A display of its own under Xvfb, and waits on the program's windows by their names: sourced by the
# desktop session test and the README's window picture. The caller sets $work, a scratch folder.
# Names are matched as xdotool does, as extended regular expressions, case ignored.

x_tools_missing() {
    for tool in Xvfb xdotool import; do
        command -v "$tool" > /dev/null || echo "$tool"
    done
}

# Starts Xvfb on a display that no other server holds (it picks the number itself) and sets DISPLAY.
x_start() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
    x_server=$!
    x_tries=0
    until [ -s "$work/display" ]; do
        x_tries=$((x_tries + 1))
        if [ "$x_tries" -gt 200 ] || ! kill -0 "$x_server" 2> /dev/null; then
            echo "Xvfb did not start:" >&2
            cat "$work/xvfb.log" >&2
            return 1
        fi
        sleep 0.05
    done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
}

x_stop() {
    if [ -n "${x_server:-}" ]; then
        kill "$x_server" 2> /dev/null || true
        wait "$x_server" 2> /dev/null || true
        x_server=
    fi
}

# Prints the id of the shown window named NAME, once there is one; fails after 10 s.
x_window() {
    x_tries=0
    until x_id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1) && [ -n "$x_id" ]; do
        x_tries=$((x_tries + 1))
        if [ "$x_tries" -gt 200 ]; then
            echo "no window named '$1' came up" >&2
            return 1
        fi
        sleep 0.05
    done
    echo "$x_id"
}

# Waits until no window named NAME shows; fails after 10 s.
x_gone() {
    x_tries=0
    while [ -n "$(xdotool search --onlyvisible --name "$1" 2> /dev/null)" ]; do
        x_tries=$((x_tries + 1))
        if [ "$x_tries" -gt 200 ]; then
            echo "the window named '$1' did not close" >&2
            return 1
        fi
        sleep 0.05
    done
}

# Waits until window WID is titled TITLE; fails after 10 s.
x_title() {
    x_tries=0
    until [ "$(xdotool getwindowname "$1" 2> /dev/null)" = "$2" ]; do
        x_tries=$((x_tries + 1))
        if [ "$x_tries" -gt 200 ]; then
            echo "the window is titled '$(xdotool getwindowname "$1" 2> /dev/null)', not '$2'" >&2
            return 1
        fi
        sleep 0.05
    done
}

# Waits until window WID has the keyboard, so that keys typed go to it; fails after 10 s.
x_keyboard() {
    x_tries=0
    until [ "$(xdotool getwindowfocus 2> /dev/null)" = "$1" ]; do
        x_tries=$((x_tries + 1))
        if [ "$x_tries" -gt 200 ]; then
            echo "the window '$(xdotool getwindowname "$1" 2> /dev/null)' did not get the keyboard" >&2
            return 1
        fi
        sleep 0.05
    done
}

# Waits until a window named NAME shows and has the keyboard.
x_focus() {
    x_want=$(x_window "$1") && x_keyboard "$x_want"
}

# Saves the screen within window WID's rectangle as the PNG FILE: the window and any dialog over it,
# once two pictures in a row are the same (the program has drawn what it was last sent).
x_shot() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    # shellcheck disable=SC2153 # set by the line above
    x_crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
    import -window root -crop "$x_crop" +repage -strip "$2"
    x_tries=0
    while [ "$x_tries" -lt 40 ]; do
        x_tries=$((x_tries + 1))
        sleep 0.05
        import -window root -crop "$x_crop" +repage -strip "$2.next.png"
        if cmp -s "$2" "$2.next.png"; then
            break
        fi
        mv "$2.next.png" "$2"
    done
    rm -f "$2.next.png"
}
