#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build and every test. Exits non-zero when anything fails. Set-up
# and build are quiet when there is nothing to do. LCDBENCH_PRESET chooses
# another CMake preset (CI: werror).
set -euo pipefail
cd "$(dirname "$0")"

. scripts/quiet.sh
scripts/setup.sh
build_quietly test
ctest --preset "$lcdbench_preset" --parallel "$(nproc)"
