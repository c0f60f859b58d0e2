#!/usr/bin/env bash
# Set-up, build and start the program. Without a parallel port it runs on
# the simulated display module. Arguments go to the program (try --help).
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
cmake --preset default
cmake --build --preset default --parallel "$(nproc)" --target lcdbench
exec build/app/lcdbench "$@"
