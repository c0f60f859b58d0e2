#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package build/lcdbench_<version>_<arch>.deb from the
# default build (CPack; the dependencies come from dpkg-shlibdeps) and prints
# its path.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --parallel "$(nproc)" --target lcdbench manpage changelog
(cd build && cpack -G DEB >/dev/null)

version=$(sed -n 's/^#define CPACK_PACKAGE_VERSION "\(.*\)"$/\1/p' build/CPackConfig.cmake)
version=${version:-$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/CPackConfig.cmake)}
package="build/lcdbench_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$package" ]; then
  echo "package.sh: $package was not made" >&2
  exit 1
fi
echo "$package"
