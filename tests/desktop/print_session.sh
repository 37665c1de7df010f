#!/bin/sh
# Ctrl+P in the desktop window of the installed program, on a display of its own (Xvfb): the print
# dialog proposes a file of the list's name in the folder the program runs in, and Enter prints
# the costing sheet there.
#
#   print_session.sh CMAKE BUILD_DIR SOURCE_DIR
set -eu

cmake=$1
build=$2
source=$3

work=$(mktemp -d "${TMPDIR:-/tmp}/tallivex-print-XXXXXX")
app=
# shellcheck source=scripts/x-session.sh
. "$source/scripts/x-session.sh"
trap x_cleanup EXIT
trap 'exit 1' INT TERM
x_skip_without_tools "the print session"
command -v pdftotext > /dev/null || { echo "SKIP: the print session needs pdftotext (scripts/deps.sh installs it)"; exit 77; }

fail() { x_fail "$@"; }

x_install "$cmake" "$build"
tallivex=$work/prefix/bin/tallivex
docs=$work/docs
mkdir -p "$docs" "$work/home/quotes" "$work/run"
chmod 700 "$work/run"
printf 'Material,Price,Qty\nPlywood sheet,42.5,6\n' > "$work/items.csv"
"$tallivex" import "$work/items.csv" "$docs/Kitchen.tx" > /dev/null || fail "tallivex import"

x_start 1024x768x24 || fail "Xvfb"
# The program runs in a folder of the home: the dialog proposes its files there.
cd "$work/home/quotes"
x_run "$tallivex" --window "$docs/Kitchen.tx"

printed() { [ -s "$work/home/quotes/Kitchen.pdf" ] && pdftotext "$work/home/quotes/Kitchen.pdf" - 2> /dev/null | grep -q 'Plywood sheet'; }

main=$(x_window '^Kitchen') || fail "Kitchen.tx did not open in the window"
x_keyboard "$main" || fail "the list's window did not get the keyboard"
x_key ctrl+p
# The question whether to print the quote instead: Enter answers No, the costing sheet.
x_focus '^Tallivex$' > /dev/null || fail "Ctrl+P did not ask which page to print"
x_key Return
x_focus '^Print' || fail "Ctrl+P did not open the print dialog"
x_key Return
x_gone '^Print' || fail "Enter did not close the print dialog"
x_poll "Kitchen.pdf was not printed in the program's folder" printed || fail "the print dialog did not propose Kitchen.pdf"
[ ! -e "$work/home/quotes/print.pdf" ] || fail "the print dialog proposed print.pdf"
x_keyboard "$main" || fail "the list's window did not get the keyboard back"
x_key ctrl+q
x_poll "the program did not end" x_program_ended || fail "Ctrl+Q did not end the program"
status=0
wait "$app" || status=$?
app=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "desktop print session passed"
