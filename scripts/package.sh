#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with `dpkg-buildpackage -us -uc -b` (debian/)
# from a copy of the source tree, quietly: its output only when it fails.
# Prints the path of the .deb, which it puts in FOLDER (default build/),
# after removing the packages it made there before. DEB_BUILD_OPTIONS
# passes through (nocheck: the suite is not built and run again).
# With --source the source package instead (`dpkg-buildpackage -S`): it
# prints the path of the .dsc, beside which the .tar.xz lies.
# Usage: scripts/package.sh [--source] [FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/quiet.sh

kind=binary
if [ "${1:-}" = --source ]; then
  kind=source
  shift
fi
scripts/setup.sh --package
folder=${1:-build}
version=$(sed -n '1s/^lcdbench (\([^)]*\)).*/\1/p' debian/changelog)
arch=$(dpkg --print-architecture)

# Two builds of the same sources give the same package: the time stamps in
# it are the last commit's (dpkg-buildpackage would take the changelog's).
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && commit_time=$(git log -1 --format=%ct 2>/dev/null); then
  export SOURCE_DATE_EPOCH=$commit_time
fi

# dpkg-buildpackage writes beside the source folder and into it, so it
# builds a copy: the working tree as it is (what git tracks or would
# track), with fresh file times as in a new checkout.
work="$folder/package-build"
source="$work/lcdbench-$version"
rm -rf "$work"
mkdir -p "$source"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do
      if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
    done |
    tar --null --no-recursion -T - -cf - | tar -xmf - -C "$source"
else
  tar --exclude=./build --exclude='./build-*' --exclude='./obj-*' --exclude=./debian/lcdbench \
    --exclude=./debian/.debhelper --exclude=./debian/tmp -cf - . | tar -xmf - -C "$source"
fi

if [ "$kind" = source ]; then
  build=(-S)
  made=("lcdbench_${version}.dsc" "lcdbench_${version}.tar.xz")
  old=("$folder"/lcdbench_*.dsc "$folder"/lcdbench_*.tar.xz)
else
  build=(-b -J"$(nproc)")
  made=("lcdbench_${version}_${arch}.deb")
  old=("$folder"/lcdbench_*.deb)
fi
if ! (cd "$source" && quietly dpkg-buildpackage -us -uc "${build[@]}"); then
  echo "package.sh: dpkg-buildpackage failed in $source" >&2
  exit 1
fi

rm -f "${old[@]}"
for file in "${made[@]}"; do
  mv "$work/$file" "$folder/$file"
done
echo "$folder/${made[0]}"
