#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build and start the program. Without a parallel port it runs on
# the simulated display module. Arguments go to the program (try --help).
# Set-up and build are quiet when there is nothing to do.
set -euo pipefail
cd "$(dirname "$0")"

. scripts/quiet.sh
scripts/setup.sh
build_quietly run --target lcdbench
exec build/app/lcdbench "$@"
