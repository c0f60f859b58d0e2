#!/usr/bin/env bash
# Set-up, build and every test. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup.sh
cmake --preset default
cmake --build --preset default --parallel "$(nproc)"
ctest --preset default --parallel "$(nproc)"
