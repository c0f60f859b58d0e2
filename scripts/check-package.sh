#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a package that scripts/package.sh made: lintian, the hardening of
# the program (hardening-check), the files it holds, its version,
# dependencies and maintainer script, the manual pages, the AppStream and
# desktop entries; then unpacks it into a clean folder and runs the program
# from there, as a user and as root, as if installed.
# A source package (scripts/package.sh --source) gets lintian and a look
# at what its tarball holds.
# Usage: scripts/check-package.sh build/lcdbench_<version>_<arch>.deb
#        scripts/check-package.sh build/lcdbench_<version>.dsc
set -euo pipefail
cd "$(dirname "$0")/.."

package=${1:?usage: scripts/check-package.sh PACKAGE.deb|PACKAGE.dsc}
failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "check-package: $failures check(s) failed for $package" >&2
    exit 1
  fi
  echo "check-package: $package is fine"
  exit 0
}

version=$(sed -n '1s/^lcdbench (\([^)]*\)).*/\1/p' debian/changelog)
if [[ "$package" == *.dsc ]]; then
  [ "$(basename "$package")" = "lcdbench_${version}.dsc" ] ||
    fail "file name $(basename "$package") does not carry version $version"
  # No errors, no warnings; the one override is for the placeholder address.
  if ! lint=$(lintian --fail-on error,warning "$package" 2>&1); then
    fail "lintian: $lint"
  fi
  tarball="$(dirname "$package")/lcdbench_${version}.tar.xz"
  listing=$(tar -tJf "$tarball")
  for file in debian/control debian/copyright debian/rules LICENSE CMakeLists.txt; do
    grep -qxF "lcdbench-$version/$file" <<<"$listing" || fail "the source lacks $file"
  done
  # Nothing of a build, of git or of dpkg-buildpackage slips in.
  stray=$(grep -E "^lcdbench-$version/(build|build-[^/]*|obj-[^/]*|\.git|debian/(lcdbench|tmp|\.debhelper))/" \
    <<<"$listing" | head -n 5 || true)
  [ -z "$stray" ] || fail "the source holds build output: $stray"
  finish
fi
release_date=$(date -u -d "$(dpkg-parsechangelog -l debian/changelog -S Date)" +%F)
arch=$(dpkg --print-architecture)
[ "$(basename "$package")" = "lcdbench_${version}_${arch}.deb" ] ||
  fail "file name $(basename "$package") does not carry version $version"
[ "$(dpkg-deb -f "$package" Version)" = "$version" ] || fail "Version is not $version"
depends=$(dpkg-deb -f "$package" Depends)
for needed in libqt6widgets6 adduser; do
  grep -qw "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
grep -qw i2c-tools <<<"$(dpkg-deb -f "$package" Recommends)" || fail "Recommends lacks i2c-tools"

# No errors, no warnings; the one override is for the placeholder address.
if ! lint=$(lintian --fail-on error,warning "$package" 2>&1); then
  fail "lintian: $lint"
fi

listing=$(dpkg-deb -c "$package" | awk '{print $6}')
for file in \
  ./usr/bin/lcdbench \
  ./usr/share/applications/lcdbench.desktop \
  ./usr/share/icons/hicolor/scalable/apps/lcdbench.svg \
  ./usr/share/man/de/man1/lcdbench.1.gz \
  ./usr/share/man/man1/lcdbench.1.gz \
  ./usr/share/doc/lcdbench/copyright \
  ./usr/share/doc/lcdbench/changelog.gz \
  ./usr/share/doc/lcdbench/README.md.gz \
  ./usr/share/doc/lcdbench/THIRD_PARTY_NOTICES.md \
  ./usr/share/metainfo/local.lcdbench.lcdbench.metainfo.xml \
  ./usr/lib/udev/rules.d/60-lcdbench.rules \
  ./etc/lcdbench/lcdbench.INI; do
  grep -qxF "$file" <<<"$listing" || fail "missing $file"
done
# Nothing of the build or the tests slips in.
stray=$(grep -vE '^\./((usr/((bin|share|lib/udev/rules\.d)(/.*)?)?|usr/lib/udev/?|usr/lib/?|etc/?|etc/lcdbench(/.*)?))?$' <<<"$listing" || true)
[ -z "$stray" ] || fail "unexpected files: $stray"
stray=$(grep -E '^\./usr/bin/.' <<<"$listing" | grep -vxF ./usr/bin/lcdbench || true)
[ -z "$stray" ] || fail "unexpected programs: $stray"

root=$(mktemp -d)
program=
trap 'if [ -n "$program" ]; then kill "$program" 2>/dev/null || true; fi
      chmod -R u+w "$root"; rm -rf "$root"' EXIT
dpkg-deb -e "$package" "$root/control"
grep -qxF /etc/lcdbench/lcdbench.INI "$root/control/conffiles" || fail "lcdbench.INI is no conffile"
for group in i2c gpio; do
  grep -q "addgroup --quiet --system \"\$group\"" "$root/control/postinst" &&
    grep -q "for group in i2c gpio" "$root/control/postinst" ||
    fail "postinst does not create the group $group"
done
dpkg -x "$package" "$root/tree"

# PIE, stack protector, FORTIFY, RELRO and BIND_NOW; stack clash protection
# where the package adds it. Control-flow protection needs start files of
# the C library built with it, which Debian 12 does not have.
hardening_options=(--nocfprotection)
case "$arch" in
  amd64 | i386 | arm64) ;;
  *) hardening_options+=(--nostackclash) ;;
esac
if ! hardening=$(hardening-check "${hardening_options[@]}" "$root/tree/usr/bin/lcdbench"); then
  fail "hardening-check: $hardening"
fi

shown=$(QT_QPA_PLATFORM=offscreen "$root/tree/usr/bin/lcdbench" --version | head -n 1)
[ "$shown" = "lcdbench $version" ] || fail "--version shows \"$shown\""

for page in man/de/man1 man/man1; do
  file="$root/tree/usr/share/$page/lcdbench.1.gz"
  warnings=$(zcat "$file" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page/lcdbench.1: $warnings"
  warnings=$(zcat "$file" | mandoc -Tlint -W warning 2>&1) || fail "$page/lcdbench.1: $warnings"
  zcat "$file" | grep -qF ".TH LCDBENCH 1 \"$release_date\" \"lcdbench $version\"" ||
    fail "$page/lcdbench.1 is not dated $release_date for version $version"
done

zcat "$root/tree/usr/share/doc/lcdbench/changelog.gz" | head -n 1 | grep -qF "lcdbench ($version)" ||
  fail "changelog does not start with version $version"
copyright="$root/tree/usr/share/doc/lcdbench/copyright"
head -n 1 "$copyright" | grep -qxF \
  'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not in the machine-readable format"
grep -q '^License: GPL-3.0-or-later$' "$copyright" || fail "copyright lacks the licence"
grep -q '^Copyright: 2020 Uri Shaked$' "$copyright" ||
  fail "copyright lacks the character table's notice"

metainfo=("$root/tree/usr/share/metainfo/"*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}" >/dev/null ||
  fail "$(appstreamcli validate --no-net "${metainfo[@]}")"
grep -q "<release version=\"$version\" date=\"$release_date\"" "${metainfo[@]}" ||
  fail "metainfo does not name version $version of $release_date"
grep -qF '<project_license>GPL-3.0-or-later</project_license>' "${metainfo[@]}" ||
  fail "metainfo names no licence"
desktop-file-validate "$root/tree/usr/share/applications/lcdbench.desktop" ||
  fail "desktop entry does not validate"

# Run as from /usr/bin by a user: the program's folder is not writable, so
# the settings go to the user's configuration folder. Root may write
# anywhere, so root runs it as nobody.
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

# Installed in ~/.local/bin, a folder its user can write, and run by root
# (who can write anywhere) until it is ended as a closed terminal ends it:
# the settings it saves go to the per-user file, nothing beside the program.
home="$root/root-home"
mkdir -p "$home/.local/bin"
cp "$root/tree/usr/bin/lcdbench" "$home/.local/bin/"
run_installed() {
  env -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$home/.local/bin/lcdbench" "$@"
}
expected="Einstellungsdatei: $home/.config/lcdbench/lcdbench.INI"
shown=$(run_installed --help | tail -n 1)
[ "$shown" = "$expected" ] || fail "~/.local/bin/lcdbench --help ends with \"$shown\", not \"$expected\""
env -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$home/.local/bin/lcdbench" \
  --port sim >/dev/null 2>&1 &
program=$!
for _ in $(seq 1 40); do
  [ -d "$home/.config/lcdbench" ] && break
  sleep 0.25
done
sleep 2
kill -HUP "$program"
wait "$program" || true
program=
[ -f "$home/.config/lcdbench/lcdbench.INI" ] || fail "the installed program saved no per-user settings"
beside=$(ls -A "$home/.local/bin")
[ "$beside" = lcdbench ] || fail "files beside ~/.local/bin/lcdbench: $beside"

finish
