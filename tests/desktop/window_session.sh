#!/bin/sh
# A user's session in the desktop window of the installed program, on a display of its own (Xvfb):
# a new list with two items typed into List Maint (the second through Calc), My Profile, About,
# Ctrl+S with its Save As, Save As from the Tools menu, Ctrl+Q; then the saved list opened again
# from the command line; last, Delete in the document list, which moves a list to the desktop's
# trash. The files must hold exactly the bytes that `tallivex import` writes for the same items. A
# picture of each screen goes to BUILD_DIR/desktop-screens.
#
#   window_session.sh CMAKE BUILD_DIR SOURCE_DIR
set -eu

cmake=$1
build=$2
source=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/tallivex-window-XXXXXX")
app=
# shellcheck source=scripts/x-session.sh
. "$source/scripts/x-session.sh"
trap x_cleanup EXIT
trap 'exit 1' INT TERM
x_skip_without_tools "the desktop session"
shots=$build/desktop-screens
rm -rf "$shots"
mkdir -p "$shots"

fail() { x_fail "$@"; }

x_install "$cmake" "$build"
tallivex=$work/prefix/bin/tallivex
docs=$work/docs
mkdir -p "$docs" "$work/home" "$work/run"
chmod 700 "$work/run"

# The items as the batch import reads them: the second item's Qty is Width x Height, as Calc sets it.
printf 'Material,Price,Qty,Width,Height\nPlywood sheet,42.5,6,,\nWall tiles,18.75,,2.4,3.5\n' > "$work/items.csv"
"$tallivex" import "$work/items.csv" "$work/expected.tx" > /dev/null || fail "tallivex import"
# Sales tax 8.25, then profit margin 20, as little-endian doubles.
printf '\000\000\000\000\000\200\040\100\000\000\000\000\000\000\064\100' > "$work/profile.dat"

x_start 1024x768x24 || fail "Xvfb"

# Runs the installed program in the window, with a home and documents folder of its own.
x_data_dirs="$work/prefix/share:/usr/share"
start() { x_run "$tallivex" --window "$@"; }

# Waits for the program to end by itself and checks that it ended well.
finish() {
    x_poll "the program did not end" x_program_ended || fail "$1: the program did not end"
    status=0
    wait "$app" || status=$?
    app=
    [ "$status" -eq 0 ] || fail "$1: the program ended with status $status"
}

# Waits until FILE holds the bytes of EXPECTED: the program writes a file once its dialog has gone.
same_file() {
    x_poll "$1 is not as expected" cmp -s "$1" "$2" || {
        cmp "$1" "$2" >&2
        return 1
    }
}

key() { x_key "$@"; }
type_text() { xdotool type --delay 10 "$1"; }

start
main=$(x_window '^Tallivex$') || fail "the document list's window did not come up"
# Bigger than the handheld's screen, so that the pictures show all four columns.
xdotool windowsize "$main" 640 420
x_keyboard "$main" || fail "the main window did not get the keyboard"

key ctrl+n Insert
x_focus '^List Maint' || fail "Insert did not open List Maint"
type_text 'Plywood sheet'
key Tab
type_text '42.5'
key Tab
type_text '6'
x_shot "$main" "$shots/list-maint.png"
key Return
x_gone '^List Maint' || fail "Enter did not close List Maint"
x_keyboard "$main" || fail "the main window did not get the keyboard back"

# Item, Price, then Qty left as it is; Width and Height; Calc, then OK.
key Insert
x_focus '^List Maint' || fail "Insert did not open List Maint a second time"
type_text 'Wall tiles'
key Tab
type_text '18.75'
key Tab Tab
type_text '2.4'
key Tab
type_text '3.5'
key Tab Return
x_shot "$main" "$shots/list-maint-calc.png"
key Tab Return
x_gone '^List Maint' || fail "OK did not close List Maint after Calc"
x_keyboard "$main" || fail "the main window did not get the keyboard back"

key alt+p Return
x_focus '^My Profile' || fail "Profile > My Profile did not open My Profile"
type_text '8.25'
key Tab
type_text '20'
x_shot "$main" "$shots/my-profile.png"
key Return
x_gone '^My Profile' || fail "Enter did not close My Profile"
x_keyboard "$main" || fail "the main window did not get the keyboard back"
same_file "$docs/TallivexProfile.dat" "$work/profile.dat" || fail "My Profile wrote other bytes than 8.25 and 20"
x_shot "$main" "$shots/list.png"

key alt+t a
x_focus '^About Tallivex' || fail "Tools > About Tallivex... did not open the About box"
x_shot "$main" "$shots/about.png"
key Return
x_gone '^About Tallivex' || fail "Enter did not close the About box"
x_keyboard "$main" || fail "the main window did not get the keyboard back"

# A new list: Ctrl+S asks for its name.
key ctrl+s
x_focus '^Save As' || fail "Ctrl+S on a new list did not ask for a name"
type_text 'Kitchen'
x_shot "$main" "$shots/save-as.png"
key Return
x_gone '^Save As' || fail "Enter did not close Save As"
x_keyboard "$main" || fail "the main window did not get the keyboard back"
x_title "$main" "Kitchen — Tallivex" || fail "the saved list's window has the wrong title"
same_file "$docs/Kitchen.tx" "$work/expected.tx" || fail "Kitchen.tx is not the list that tallivex import makes"

key alt+t s
x_focus '^Save As' || fail "Tools > Save As... did not open Save As"
type_text 'Kitchen copy'
key Return
x_gone '^Save As' || fail "Enter did not close Save As from the menu"
x_keyboard "$main" || fail "the main window did not get the keyboard back"
same_file "$docs/Kitchen copy.tx" "$work/expected.tx" || fail "Kitchen copy.tx is not the list that tallivex import makes"

# Save As has saved the changes: Ctrl+Q ends the program without a question.
key ctrl+q
finish "Ctrl+Q"

# Opened again from the command line: its name in the title, its items written again as they were.
start "$docs/Kitchen.tx"
main=$(x_window '^Kitchen') || fail "Kitchen.tx did not open in the window"
x_title "$main" "Kitchen — Tallivex" || fail "the opened list's window has the wrong title"
# The window opens again as large as it was left, kept in the settings file.
grep -qs '^Window=.* 640 420 0$' "$work/home/.config/Local AppWizard-Generated Applications/Tallivex.conf" ||
    fail "the window's size was not kept in the settings file"
x_sized() { xdotool getwindowgeometry "$1" 2> /dev/null | grep -q "Geometry: $2\$"; }
x_poll "the window did not open at 640x420" x_sized "$main" 640x420 || fail "the window did not open as large as it was left"
x_keyboard "$main" || fail "the opened list's window did not get the keyboard"
x_shot "$main" "$shots/list-opened.png"
key alt+t s
x_focus '^Save As' || fail "Tools > Save As... did not open Save As on the opened list"
type_text 'Kitchen again'
key Return
x_gone '^Save As' || fail "Enter did not close Save As on the opened list"
x_keyboard "$main" || fail "the main window did not get the keyboard back"
same_file "$docs/Kitchen again.tx" "$work/expected.tx" || fail "the opened list, saved again, is not the same list"

# Esc leaves the list open, as in desktop programs; Ctrl+O closes it: the document list, with the three lists.
key Escape
sleep 0.3
x_title "$main" "Kitchen — Tallivex" || fail "Esc closed the list in the window"
key ctrl+o
x_title "$main" "Tallivex" || fail "Ctrl+O did not go back to the document list"
x_shot "$main" "$shots/document-list.png"
key ctrl+q
finish "Ctrl+Q on the document list"
cmp "$docs/Kitchen.tx" "$work/expected.tx" || fail "Kitchen.tx changed after it was opened again"

# Delete on the highlighted list (Kitchen, the first by name), then Yes: the list is in the home
# trash with its bytes and a note of where it came from.
trash=$work/home/.local/share/Trash
start
main=$(x_window '^Tallivex$') || fail "the document list's window did not come up again"
x_keyboard "$main" || fail "the document list did not get the keyboard"
key Delete
x_poll "Delete did not ask" eval '! x_has_keyboard "$main"' || fail "Delete on the document list did not ask"
x_shot "$main" "$shots/delete-question.png"
key y
x_poll "Kitchen.tx did not reach the trash" test -f "$trash/files/Kitchen.tx" || fail "Yes did not move Kitchen.tx to the trash"
[ ! -e "$docs/Kitchen.tx" ] || fail "Kitchen.tx is still in the documents folder after it went to the trash"
cmp "$trash/files/Kitchen.tx" "$work/expected.tx" || fail "the list in the trash is not the list that was deleted"
grep -qx "Path=$docs/Kitchen.tx" "$trash/info/Kitchen.tx.trashinfo" ||
    fail "the trash's note does not say where Kitchen.tx came from"
key ctrl+q
finish "Ctrl+Q after the delete"

echo "desktop session passed; the screens are in $shots"
