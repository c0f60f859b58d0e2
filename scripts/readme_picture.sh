#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/lcdbench.png, the README's picture, from the program's own
# windows grabbed offscreen (the main window and "Simulierte Anzeige" after
# "Display initialisieren" and "Te&xt übertragen"), so that it stays true.
# QT_SCALE_FACTOR=2 scripts/readme_picture.sh gives it for high-density screens.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default --parallel 4 --target readme_picture >/dev/null
QT_QPA_PLATFORM=offscreen build/tools/readme_picture docs/lcdbench.png
echo "docs/lcdbench.png"
