#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The fuzzing that CI and a nightly run call: first every input kept in
# fuzz/corpus/ once (inputs that broke a target before must not break it
# again), then fuzz/run.sh with every target for MINUTES (default 30), all at
# once. Exits non-zero on any finding.
#
# Why 30 minutes: a finding that one fuzzing process makes in 7 minutes on
# average stays hidden for 30 minutes with a chance of e^(-30/7), about 1 in
# 70; for 10 minutes it would be 1 in 4. The corpus grows in build-fuzz/
# from run to run, so nightly runs add up. What the code treats apart from
# what the fuzzer can see (characters that iconv handles specially) is in the
# targets' dictionaries, which find such inputs in well under a second.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${1:-30}
if ! [[ $minutes =~ ^[0-9]+$ ]] || [ "$minutes" -lt 1 ]; then
  echo "MINUTES must be a positive whole number, not '$minutes'" >&2
  exit 2
fi

# libFuzzer comes with clang's runtime libraries.
scripts/setup.sh clang libclang-rt-14-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)" >/dev/null

echo "The kept inputs, once each:"
failed=0
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  # Files, not the folder: libFuzzer then only runs them and adds nothing.
  if build-fuzz/fuzz/"$target" "$seeds"* >build-fuzz/"$target"-replay.log 2>&1; then
    printf '  %-14s %3d input(s) ok\n' "$target" "$(find "$seeds" -type f | wc -l)"
  else
    printf '  %-14s FAILED, see build-fuzz/%s-replay.log\n' "$target" "$target"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi

fuzz/run.sh $((minutes * 60))
