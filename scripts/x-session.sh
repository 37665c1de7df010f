# A display of its own under Xvfb, and waits on the program's windows by their names: sourced by the
# desktop session tests and the README's window picture. The caller sets $work, a scratch folder,
# and $app, the process id of the program it runs (empty when none runs); x_cleanup ends both.
# x_run uses $docs and $source too.
# Names are matched as xdotool does, as extended regular expressions, case ignored.
# shellcheck shell=sh disable=SC2154 # $work and $app are the caller's

# The tools that are not installed, on one line; empty when all are.
x_tools_missing() {
    for x_tool in Xvfb xdotool import; do
        command -v "$x_tool" > /dev/null || printf '%s ' "$x_tool"
    done
}

# Exits as a skipped test (77) when a tool is missing; WHAT names what needs them.
x_skip_without_tools() {
    x_missing=$(x_tools_missing)
    if [ -n "$x_missing" ]; then
        echo "SKIP: $1 needs ${x_missing}(scripts/deps.sh installs them)"
        exit 77
    fi
}

# Runs COMMAND in the background as $app, with a home of its own under $work, the documents folder
# $docs and the X display; its output goes to $work/app.out and $work/app.err.
x_run() {
    env -u WAYLAND_DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
        XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache" \
        XDG_STATE_HOME="$work/home/.local/state" XDG_RUNTIME_DIR="$work/run" \
        XDG_DATA_DIRS="${x_data_dirs:-/usr/share}" TALLIVEX_DOCUMENTS="$docs" QT_QPA_PLATFORM=xcb \
        LSAN_OPTIONS="suppressions=$source/tests/desktop/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
        LC_ALL=C.UTF-8 "$@" > "$work/app.out" 2> "$work/app.err" &
    app=$!
}

# The program has ended: gone, or a zombie that the shell has not yet reaped.
x_program_ended() { ! kill -0 "$app" 2> /dev/null || grep -qs '^[0-9]* (.*) Z' "/proc/$app/stat"; }

# Runs COMMAND every 50 ms until it succeeds; after 10 s says MESSAGE and fails.
x_poll() {
    x_message=$1
    shift
    x_tries=0
    until "$@"; do
        x_tries=$((x_tries + 1))
        if [ "$x_tries" -gt 200 ]; then
            echo "$x_message" >&2
            return 1
        fi
        sleep 0.05
    done
}

x_ready() { [ -s "$work/display" ]; }
x_answers() { xdotool getdisplaygeometry > /dev/null 2>&1; }

# Starts Xvfb on a display that no other server holds (it picks the number itself), sets DISPLAY
# and waits until it answers. The server keeps its state when its last client leaves (-noreset):
# a server starting afresh refuses the next client for a moment.
x_start() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset 3> "$work/display" > "$work/xvfb.log" 2>&1 &
    x_server=$!
    if ! x_poll "Xvfb did not start:" x_ready; then
        cat "$work/xvfb.log" >&2
        return 1
    fi
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    x_poll "Xvfb on $DISPLAY does not answer:" x_answers || {
        cat "$work/xvfb.log" >&2
        return 1
    }
}

x_cleanup() {
    for x_pid in ${app:-} ${x_server:-}; do
        kill "$x_pid" 2> /dev/null || true
        wait "$x_pid" 2> /dev/null || true
    done
    app=
    x_server=
    rm -rf "$work"
}

x_shown() { x_id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -n 1) && [ -n "$x_id" ]; }
x_hidden() { ! x_shown "$1"; }
x_titled() { [ "$(xdotool getwindowname "$1" 2> /dev/null)" = "$2" ]; }
x_has_keyboard() { [ "$(xdotool getwindowfocus 2> /dev/null)" = "$1" ]; }

# Prints the id of the shown window named NAME, once there is one.
x_window() { x_poll "no window named '$1' came up" x_shown "$1" && echo "$x_id"; }

# Waits until no window named NAME shows.
x_gone() { x_poll "the window named '$1' did not close" x_hidden "$1"; }

# Waits until window WID is titled TITLE.
x_title() { x_poll "the window's title did not become '$2'" x_titled "$1" "$2"; }

# Waits until window WID has the keyboard, so that keys typed go to it.
x_keyboard() { x_poll "the window '$(xdotool getwindowname "$1" 2> /dev/null)' did not get the keyboard" x_has_keyboard "$1"; }

# Waits until a window named NAME shows and has the keyboard.
x_focus() { x_want=$(x_window "$1") && x_keyboard "$x_want"; }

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

# Says why the session failed, then what the program wrote on standard error ($work/app.err), with
# a picture of the screen in $shots/failure.png when the caller keeps pictures; ends the script.
x_fail() {
    echo "FAIL: $*" >&2
    if [ -n "${shots:-}" ] && [ -n "${DISPLAY:-}" ]; then
        import -window root "$shots/failure.png" 2> /dev/null && echo "the screen: $shots/failure.png" >&2
    fi
    if [ -s "$work/app.err" ]; then
        echo "the program's standard error:" >&2
        cat "$work/app.err" >&2
    fi
    exit 1
}

# Installs the build BUILD_DIR with CMAKE into $work/prefix, as a user would; fails with its log.
x_install() {
    if ! env -u DESTDIR "$1" --install "$2" --prefix "$work/prefix" > "$work/install.log" 2>&1; then
        cat "$work/install.log" >&2
        x_fail "cmake --install"
    fi
}

# Keys pressed on the window that has the keyboard, as xdotool names them.
x_key() { xdotool key --clearmodifiers "$@"; }
