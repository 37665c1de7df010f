#!/bin/sh
# Builds the Debian packages from the build as `make package` does (CPack), then checks each: the
# files it holds and those it must leave to the other, its Depends (the window's on the terminal's,
# and those dpkg-shlibdeps found), the entry's Exec, and that lintian (where it is installed)
# reports no error. Skipped (77) without dpkg-deb and dpkg-shlibdeps.
#
#   deb_package.sh CPACK BUILD_DIR VERSION "SIZES"
set -eu

cpack=$1
build=$2
version=$3
sizes=$4

for tool in dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" > /dev/null; then
        echo "SKIP: $tool is not installed (dpkg-dev; scripts/deps.sh installs it)"
        exit 77
    fi
done

check=package
. "$(dirname "$0")/checks.sh"
out=$scratch

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" > "$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    echo "FAIL: cpack" >&2
    exit 1
fi

arch=$(dpkg --print-architecture)
terminal=$out/tallivex_${version}_$arch.deb
window=$out/tallivex-window_${version}_$arch.deb
for deb in "$terminal" "$window"; do
    if [ ! -f "$deb" ]; then
        ls "$out" >&2
        echo "FAIL: no package ${deb#"$out"/}" >&2
        exit 1
    fi
done

# The files of a package, one path a line (./usr/bin/tallivex ...), and one control field.
contents() { dpkg-deb -c "$1" | awk '{ print $6 }'; }
control() { dpkg-deb -f "$1" "$2"; }
holds() { contents "$1" | grep -qx "$2" || fail "$(control "$1" Package) does not hold $2"; }
lacks() { ! contents "$1" | grep -q "$2" || fail "$(control "$1" Package) holds $2, which is not its own"; }
depends() {
    control "$1" Depends | tr ',' '\n' | sed 's/^ *//' | grep -q "^$2" ||
        fail "$(control "$1" Package) does not depend on $2: $(control "$1" Depends)"
}

[ "$(control "$terminal" Package)" = tallivex ] || fail "the terminal's package is $(control "$terminal" Package)"
[ "$(control "$window" Package)" = tallivex-window ] || fail "the window's package is $(control "$window" Package)"
for deb in "$terminal" "$window"; do
    [ "$(control "$deb" Version)" = "$version" ] || fail "$deb: version $(control "$deb" Version)"
done

for f in ./usr/bin/tallivex ./usr/share/man/man1/tallivex.1.gz ./usr/share/doc/tallivex/copyright \
         ./usr/share/doc/tallivex/changelog.gz; do
    holds "$terminal" "$f"
done
for f in tallivex-window afx_qtprint share/applications share/icons share/mime share/metainfo; do
    lacks "$terminal" "$f"
done
depends "$terminal" libc6
depends "$terminal" libncursesw6
control "$terminal" Depends | grep -q libqt6 && fail "the terminal's package depends on Qt: $(control "$terminal" Depends)"

for f in ./usr/bin/tallivex-window ./usr/lib/tallivex/libafx_qtprint.so ./usr/share/applications/tallivex.desktop \
         ./usr/share/metainfo/io.github.tallivex.Tallivex.metainfo.xml ./usr/share/mime/packages/tallivex.xml \
         ./usr/share/icons/hicolor/scalable/apps/tallivex.svg ./usr/share/man/man1/tallivex-window.1.gz \
         ./usr/share/doc/tallivex-window/copyright; do
    holds "$window" "$f"
done
for size in $sizes; do
    holds "$window" "./usr/share/icons/hicolor/${size}x${size}/apps/tallivex.png"
done
lacks "$window" '^./usr/bin/tallivex$'
lacks "$window" 'share/mime/mime.cache'
depends "$window" "tallivex (= $version)"
depends "$window" libc6
depends "$window" libqt6widgets6

mkdir "$out/window"
dpkg-deb -x "$window" "$out/window"
exec_line=$(sed -n 's/^Exec=//p' "$out/window/usr/share/applications/tallivex.desktop")
[ "$exec_line" = "/usr/bin/tallivex-window %f" ] || fail "the packaged entry's Exec is '$exec_line'"

if command -v lintian > /dev/null; then
    lintian --tag-display-limit 0 "$terminal" "$window" > "$out/lintian.log" 2>&1 || true
    if grep -q '^E:' "$out/lintian.log"; then
        grep '^E:' "$out/lintian.log" >&2
        fail "lintian reports errors"
    fi
    grep '^W:' "$out/lintian.log" || true
else
    echo "not checked: lintian is not installed"
fi

finish "packages built and checked: $(basename "$terminal") $(basename "$window")"
