#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes docs/lcdbench.png and docs/signalverlauf.png, the README's pictures,
# from the program's own windows grabbed offscreen (the main window and
# "Simulierte Anzeige" after "Display initialisieren" and "Te&xt übertragen";
# the window "Signalverlauf" during that), so that they stay true.
# QT_SCALE_FACTOR=2 scripts/readme_picture.sh gives it for high-density screens.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default --parallel 4 --target readme_picture >/dev/null
QT_QPA_PLATFORM=offscreen build/tools/readme_picture docs/lcdbench.png docs/signalverlauf.png
echo "docs/lcdbench.png docs/signalverlauf.png"
