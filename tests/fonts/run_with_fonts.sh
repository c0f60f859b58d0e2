#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a widget test program under a fontconfig of its own, as on a desktop
# with other fonts than this machine's, without changing the machine's fonts
# (whatever else runs on the machine meanwhile sees the fonts it always sees):
#   noto-mono     this machine's fonts and fonts-noto-mono, whose Noto Sans
#                 Mono then stands for "monospace" without being marked as a
#                 monospace font
#   dejavu-core   fonts-dejavu-core alone: no condensed cut, nothing else
#   no-monospace  "monospace" resolves to a proportional family, as where
#                 the desktop's fixed font is not installed
# A font package that this machine does not have comes from the Debian
# mirror (apt-get download) into CACHE, once. When it cannot be had, the test
# ends as skipped (exit 77) and says why.
#
# Usage: run_with_fonts.sh VARIANT CACHE PROGRAM [ARGUMENT...]
# The messages quote in German („…“) on purpose.
# shellcheck disable=SC1111
set -euo pipefail

variant=$1
cache=$2
shift 2
mkdir -p "$cache"

skip() {
  echo "lcdbench: übersprungen, Schriften für „$variant“ fehlen: $*" >&2
  exit 77
}

# The folder that holds the font files of package $1: links to the
# installed package's files where it is installed, else the package fetched
# into the cache. Made once, under a lock: the variants' tests run at once.
package_fonts() {
  local package=$1
  local folder="$cache/$package"
  (
    flock 9
    if [ -d "$folder" ]; then
      exit 0
    fi
    local work
    work=$(mktemp -d "$cache/fetch.XXXXXX")
    mkdir "$work/fonts"
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      dpkg -L "$package" | grep -E '\.(ttf|otf)$' | xargs -r ln -s -t "$work/fonts"
    elif (cd "$work" && apt-get download "$package") >"$work/log" 2>&1; then
      dpkg-deb -x "$work"/*.deb "$work/files"
      find "$work/files" -name '*.[to]tf' -exec mv -t "$work/fonts" {} +
    else
      sed 's/^/  /' "$work/log" >&2
      rm -rf "$work"
      exit 77
    fi
    mv "$work/fonts" "$folder"
    rm -rf "$work"
  ) 9>"$cache/.lock" || skip "$package ist weder installiert noch vom Debian-Spiegel zu laden"
  echo "$folder"
}

case "$variant" in
  noto-mono)
    folder=$(package_fonts fonts-noto-mono) || exit
    expected='Noto Sans Mono'
    ;;
  dejavu-core)
    folder=$(package_fonts fonts-dejavu-core) || exit
    expected='DejaVu Sans Mono'
    ;;
  no-monospace)
    folder=
    expected='DejaVu Sans'
    ;;
  *)
    echo "run_with_fonts.sh: unbekannte Variante „$variant“" >&2
    exit 2
    ;;
esac

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
conf="$config/fonts.conf"
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  # Its own cache before the system's: fontconfig writes into the first.
  echo "  <cachedir>$cache/fontconfig-$variant</cachedir>"
  echo '  <cachedir>/var/cache/fontconfig</cachedir>'
  if [ -n "$folder" ]; then
    echo "  <dir>$folder</dir>"
  fi
  if [ "$variant" = dejavu-core ]; then
    # The distribution's rules without its folders, and without the user's
    # own fonts and settings.
    for rule in /etc/fonts/conf.d/*.conf; do
      case "$(basename "$rule")" in
        50-user.conf | 51-local.conf) ;;
        *) echo "  <include ignore_missing=\"yes\">$rule</include>" ;;
      esac
    done
  else
    if [ "$variant" = no-monospace ]; then
      echo '  <match target="pattern">'
      echo '    <test name="family"><string>monospace</string></test>'
      echo '    <edit name="family" mode="assign" binding="strong"><string>DejaVu Sans</string></edit>'
      echo '  </match>'
    fi
    echo '  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>'
  fi
  echo '</fontconfig>'
} >"$conf"

export FONTCONFIG_FILE="$conf"
# The variant must be what it claims, or the run proves nothing.
resolved=$(fc-match -f '%{family[0]}' monospace)
if [ "$resolved" != "$expected" ]; then
  echo "run_with_fonts.sh: „monospace“ ist hier $resolved, nicht $expected" >&2
  exit 1
fi
if [ "$variant" = dejavu-core ] && fc-list : family | grep -qv '^DejaVu'; then
  echo "run_with_fonts.sh: außer DejaVu sichtbar: $(fc-list : family | grep -v '^DejaVu' | head -3)" >&2
  exit 1
fi
echo "Schriften: $variant, „monospace“ ist $resolved"
QT_QPA_PLATFORM=offscreen "$@"
