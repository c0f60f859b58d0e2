#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a package that scripts/package.sh made: the files it holds, its
# version and dependencies, the manual page, the AppStream entry and the
# desktop entry; then unpacks it into a clean folder and runs the program
# from there, once as it runs from /usr/bin (a folder the user cannot write).
# Usage: scripts/check-package.sh build/lcdbench_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

package=${1:?usage: scripts/check-package.sh PACKAGE.deb}
failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}

version=$(sed -n 's/^project(lcdbench VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(basename "$package")" = "lcdbench_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "file name $(basename "$package") does not carry version $version"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "Version is not $version"
dpkg-deb -f "$package" Depends | grep -q 'libqt6widgets6' ||
  fail "Depends lacks the Qt libraries: $(dpkg-deb -f "$package" Depends)"

listing=$(dpkg-deb -c "$package" | awk '{print $6}')
for file in \
  ./usr/bin/lcdbench \
  ./usr/share/applications/lcdbench.desktop \
  ./usr/share/icons/hicolor/scalable/apps/lcdbench.svg \
  ./usr/share/man/man1/lcdbench.1.gz \
  ./usr/share/doc/lcdbench/copyright \
  ./usr/share/doc/lcdbench/changelog.gz \
  ./usr/share/metainfo/local.lcdbench.lcdbench.metainfo.xml; do
  grep -qxF "$file" <<<"$listing" || fail "missing $file"
done
# Nothing of the build or the tests slips in.
stray=$(grep -vE '^\./usr/((bin|share)(/.*)?)?$' <<<"$listing" || true)
[ -z "$stray" ] || fail "unexpected files: $stray"
stray=$(grep -E '^\./usr/bin/.' <<<"$listing" | grep -vxF ./usr/bin/lcdbench || true)
[ -z "$stray" ] || fail "unexpected programs: $stray"

root=$(mktemp -d)
trap 'chmod -R u+w "$root"; rm -rf "$root"' EXIT
dpkg -x "$package" "$root/tree"

shown=$(QT_QPA_PLATFORM=offscreen "$root/tree/usr/bin/lcdbench" --version)
[ "$shown" = "lcdbench $version" ] || fail "--version shows \"$shown\""

man_warnings=$(zcat "$root/tree/usr/share/man/man1/lcdbench.1.gz" |
  LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
[ -z "$man_warnings" ] || fail "manual page: $man_warnings"
zcat "$root/tree/usr/share/man/man1/lcdbench.1.gz" | grep -q "lcdbench $version" ||
  fail "manual page does not name version $version"

zcat "$root/tree/usr/share/doc/lcdbench/changelog.gz" | head -n 1 | grep -qF "lcdbench ($version)" ||
  fail "changelog does not start with version $version"
grep -q 'Copyright (c) 2020 Uri Shaked' "$root/tree/usr/share/doc/lcdbench/copyright" ||
  fail "copyright lacks the character table's notice"

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$root/tree/usr/share/metainfo/"*.metainfo.xml >/dev/null ||
    fail "$(appstreamcli validate --no-net "$root/tree/usr/share/metainfo/"*.metainfo.xml)"
fi
grep -q "<release version=\"$version\"" "$root/tree/usr/share/metainfo/"*.metainfo.xml ||
  fail "metainfo does not name version $version"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/tree/usr/share/applications/lcdbench.desktop" ||
    fail "desktop entry does not validate"
fi

# Run as from /usr/bin: the program's folder is not writable, so the
# settings go to the user's configuration folder. Root may write anywhere,
# so root runs it as nobody.
mkdir -p "$root/home"
chmod 0755 "$root" "$root/tree" "$root/tree/usr"
chmod 0555 "$root/tree/usr/bin"
chmod 0777 "$root/home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
help=$(env -u XDG_CONFIG_HOME HOME="$root/home" QT_QPA_PLATFORM=offscreen \
  "${as_user[@]}" "$root/tree/usr/bin/lcdbench" --help)
expected="Einstellungsdatei: $root/home/.config/lcdbench/lcdbench.INI"
[ "$(tail -n 1 <<<"$help")" = "$expected" ] ||
  fail "installed --help ends with \"$(tail -n 1 <<<"$help")\", not \"$expected\""

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures check(s) failed for $package" >&2
  exit 1
fi
echo "check-package: $package is fine"
