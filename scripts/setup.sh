#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, testing and running need,
# but only those that are missing. Non-interactive; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-translations-l10n qt6-base-dev-tools qt6-svg-dev libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgpiod-dev
  # The JSON report; python3 reads the CSV and JSON back in a test.
  nlohmann-json3-dev python3
  # A save keeps the settings file's ACL and extended attributes.
  libacl1-dev libattr1-dev
  clang-format
  fonts-dejavu-core fonts-dejavu-extra adwaita-icon-theme
  # tests/fonts/run_with_fonts.sh: fc-match and fc-list.
  fontconfig
  # scripts/package.sh and its checks: CPack's dependency scan, validators.
  dpkg-dev file appstream desktop-file-utils
  # The --vcd file is decoded with sigrok-cli's parallel decoder in a test.
  sigrok-cli
)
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

echo "lcdbench: installiere ${missing[*]} (apt-get) ..."
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# apt-get's output only when it fails.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${as_root[@]}" apt-get update -q &&
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
