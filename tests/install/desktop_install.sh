#!/bin/sh
# Installs the build into a scratch prefix and checks what the desktop gets: the entry (which runs
# the installed program by its full path), the list file type, the AppStream metainfo and the icon
# at each of its sizes, each where the desktop looks for it and valid by the desktop's own tools
# (those of them that are on this machine).
#
#   desktop_install.sh CMAKE BUILD_DIR "SIZES"
set -eu

cmake=$1
build=$2
sizes=$3

check=install
. "$(dirname "$0")/checks.sh"
prefix=$scratch
skip() { echo "not checked: $*"; }

# Without DESTDIR, as a user's own install into a prefix runs.
if ! env -u DESTDIR "$cmake" --install "$build" --prefix "$prefix" > "$prefix.log" 2>&1; then
    cat "$prefix.log" >&2
    rm -f "$prefix.log"
    echo "FAIL: cmake --install" >&2
    exit 1
fi
rm -f "$prefix.log"

share=$prefix/share
entry=$share/applications/tallivex.desktop
types=$share/mime/packages/tallivex.xml
metainfo=$share/metainfo/io.github.tallivex.Tallivex.metainfo.xml
for f in "$entry" "$types" "$metainfo" "$share/icons/hicolor/scalable/apps/tallivex.svg"; do
    [ -f "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
[ -x "$prefix/bin/tallivex" ] || fail "the entry's program is not installed: bin/tallivex"

# The entry's fields that tie it to the program, its icon and the list type.
field() { sed -n "s/^$1=//p" "$entry"; }
# Exec names the installed window program by its full path: a launcher finds it without PATH.
exec_line=$(field Exec)
program=${exec_line%% *}
[ "$exec_line" = "$prefix/bin/tallivex-window %f" ] || fail "Exec is '$exec_line'"
case $program in
    /*) [ -f "$program" ] && [ -x "$program" ] || fail "Exec's program $program is not an installed program" ;;
    *) fail "Exec's program '$program' is not a full path" ;;
esac
[ "$(field Icon)" = "tallivex" ] || fail "Icon is '$(field Icon)', not the installed icon's name"
[ "$(field MimeType)" = "application/x-tallivex;" ] || fail "MimeType is '$(field MimeType)'"
[ "$(field Terminal)" = "false" ] || fail "Terminal is '$(field Terminal)'"
if command -v desktop-file-validate > /dev/null; then
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
else
    skip "desktop-file-validate (desktop-file-utils) is not installed"
fi

# The metainfo names the entry, and appstreamcli finds nothing wrong with it (offline).
grep -qs '<launchable type="desktop-id">tallivex.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not name the desktop entry tallivex.desktop"
if command -v appstreamcli > /dev/null; then
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
else
    skip "appstreamcli (appstream) is not installed"
fi

# Each PNG is a square RGBA picture of its folder's size: a transparent icon, not one on a box.
for size in $sizes; do
    png=$share/icons/hicolor/${size}x${size}/apps/tallivex.png
    if [ ! -f "$png" ]; then
        fail "not installed: share/icons/hicolor/${size}x${size}/apps/tallivex.png"
        continue
    fi
    # The signature, then the IHDR chunk: width and height (32-bit big-endian), depth, colour type.
    signature=$(od -An -tx1 -N16 "$png" | tr -d ' \n')
    # shellcheck disable=SC2046 # the ten bytes, one word each
    set -- $(od -An -tu1 -j16 -N10 "$png")
    if [ "$signature" != "89504e470d0a1a0a0000000d49484452" ] || [ $# -ne 10 ]; then
        fail "${size}x${size}: not a PNG"
        continue
    fi
    width=$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))
    height=$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))
    if [ "$width" -ne "$size" ] || [ "$height" -ne "$size" ]; then
        fail "${size}x${size}: the picture is ${width}x${height}"
    fi
    if [ "$9" -ne 8 ] || [ "${10}" -ne 6 ]; then
        fail "${size}x${size}: depth $9, colour type ${10}, not 8-bit RGBA"
    fi
done

if command -v xmllint > /dev/null; then
    xmllint --noout "$types" "$metainfo" "$share/icons/hicolor/scalable/apps/tallivex.svg" ||
        fail "xmllint: the MIME package, the metainfo or the SVG icon is not well-formed"
else
    skip "xmllint (libxml2-utils) is not installed"
fi

# The install brought the prefix's MIME database up to date; building it again must report no error
# in the package, and the database must then give *.tx the type, its comment and the icon.
if command -v update-mime-database > /dev/null; then
    [ -f "$share/mime/globs2" ] || fail "the install did not build the MIME database"
    out=$(XDG_DATA_DIRS="$share" update-mime-database "$share/mime" 2>&1) ||
        fail "update-mime-database: $out"
    case $out in
        *rror* | *arning*) fail "update-mime-database: $out" ;;
    esac
    grep -qsx 'application/x-tallivex:\*\.tx' "$share/mime/globs" ||
        fail "the MIME database has no glob *.tx for application/x-tallivex"
    grep -qsx 'application/x-tallivex:tallivex' "$share/mime/icons" ||
        fail "the MIME database gives application/x-tallivex no icon tallivex"
    grep -qs '<comment>Tallivex list</comment>' "$share/mime/application/x-tallivex.xml" ||
        fail "the MIME database has no comment 'Tallivex list' for application/x-tallivex"
else
    skip "update-mime-database (shared-mime-info) is not installed"
fi

finish "desktop files installed and valid"
