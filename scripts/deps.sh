#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

# make package and its tests: dpkg-dev (dpkg-shlibdeps gives the packages' dependencies), appstream
# (appstreamcli validates the metainfo), lintian (checks the packages).
packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libncurses-dev libutf8proc-dev libfmt-dev pkg-config tmux strace
          qt6-base-dev libqt6svg6 libxcb1-dev xvfb xauth xdotool x11-apps imagemagick poppler-utils
          desktop-file-utils libxml2-utils shared-mime-info fonts-dejavu-core locales
          dpkg-dev appstream lintian)
if [ "${1:-}" = "--run-only" ]; then
  packages=(cmake ninja-build g++ libncurses-dev libutf8proc-dev pkg-config)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Tallivex needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
