#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, testing and running need,
# but only those that are missing: the Build-Depends of debian/control (the
# one list of what the build needs) and the tools below. With --package,
# also what scripts/package.sh and scripts/check-package.sh need.
# Non-interactive; as root, or with sudo; without either it says what to
# install by hand.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

# The Build-Depends of debian/control, one name a line: versions,
# architectures and build profiles dropped, the first of alternatives taken;
# debhelper-compat is debhelper's and only the package build needs it.
build_depends() {
  awk '/^Build-Depends:/ { take = 1; sub(/^Build-Depends:/, ""); print; next }
       take && /^[ \t]/ { print; next }
       { take = 0 }' "$source_dir/debian/control" |
    tr ',' '\n' |
    sed -e 's/|.*//' -e 's/([^)]*)//g' -e 's/\[[^]]*\]//g' -e 's/<[^>]*>//g' \
      -e 's/[[:space:]]//g' -e '/^$/d' -e '/^debhelper-compat$/d' |
    sort -u
}

mapfile -t packages < <(build_depends)
packages+=(
  build-essential
  # Development: the benchmarks, the formatter, the fonts and the icon
  # theme the program falls back to.
  libbenchmark-dev googletest clang-format
  fonts-dejavu-core fonts-dejavu-extra adwaita-icon-theme
  # The --vcd file is decoded with sigrok-cli's parallel decoder in a test
  # (skipped without it, as in a package build).
  sigrok-cli
)
if [ "${1:-}" = --package ]; then
  shift
  packages+=(
    # dpkg-buildpackage, and the checks of the package it makes.
    debhelper dpkg-dev file lintian devscripts mandoc appstream desktop-file-utils
  )
fi
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "lcdbench: es fehlen Debian-Pakete, und ohne sudo kann sie dieses Skript nicht" \
      "installieren. Als root:" >&2
    echo "  apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "lcdbench: installiere ${missing[*]} (apt-get) ..."
export DEBIAN_FRONTEND=noninteractive
# apt-get's output only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${as_root[@]}" apt-get update -q &&
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
