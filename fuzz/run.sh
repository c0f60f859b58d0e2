#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets (preset `fuzz`) and runs each of them for SECONDS,
# all at once, one process each. The corpus grows in build-fuzz/fuzz-work/,
# seeded from fuzz/corpus/<target>/; an input that breaks a target is kept
# in build-fuzz/fuzz-work/<target>/findings/ as crash-*, timeout-*, oom-* or
# leak-*, and the target is started again on the grown corpus until its time
# is up. At the end: executions and findings per target. Exits non-zero when
# anything was found. Inputs that merely ran slowly (slow-unit-*) are listed
# but not counted: a stall of the whole machine makes them too, so run them
# again before taking them for a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS}
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "SECONDS must be a positive whole number, not '$seconds'" >&2
  exit 2
fi

# libFuzzer comes with clang's runtime libraries.
needed=(clang libclang-rt-14-dev)
missing=()
for p in "${needed[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)"

# A smaller quarantine and shorter allocation stacks keep AddressSanitizer's
# own memory well below the 512 MB limit over a long run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64:malloc_context_size=10}

targets=(settings_fuzz integer_fuzz sim_fuzz display_fuzz codec_fuzz)
work=build-fuzz/fuzz-work

# Runs one target until the time is up; writes its executions to
# <work>/<target>/executions.
run_target() {
  local target=$1
  local dir=$work/$target
  local binary=$PWD/build-fuzz/fuzz/$target
  local seeds=$PWD/fuzz/corpus/$target
  # The corpus stays from earlier runs; findings and logs are this run's.
  rm -rf "$dir/findings" "$dir"/round-* "$dir/executions"
  mkdir -p "$dir/corpus" "$dir/findings"
  local options=(-jobs=1 -workers=1 -print_final_stats=1 -rss_limit_mb=512 -malloc_limit_mb=64
                 -timeout=10 -max_len=8192 "-artifact_prefix=$PWD/$dir/findings/")
  if [ -f "fuzz/$target.dict" ]; then
    options+=("-dict=$PWD/fuzz/$target.dict")
  fi
  local executions=0
  local deadline=$((SECONDS + seconds))
  local round=0
  # A target that breaks at once on every start gives up after 20 rounds.
  while [ $round -lt 20 ]; do
    local left=$((deadline - SECONDS))
    if [ "$left" -lt 1 ]; then
      break
    fi
    round=$((round + 1))
    (cd "$dir" && "$binary" "${options[@]}" -max_total_time="$left" \
      corpus "$seeds" >"round-$round.out" 2>&1) || true
    local log=$dir/fuzz-0.log
    local runs=0
    if [ -f "$log" ]; then
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
      if [ -z "$runs" ]; then
        # Stopped by a finding: the last progress line counts.
        runs=$(grep -o '^#[0-9]*' "$log" | tr -d '#' | sort -n | tail -n 1)
      fi
      mv "$log" "$dir/round-$round.log"
    fi
    executions=$((executions + ${runs:-0}))
  done
  echo "$executions" >"$dir/executions"
}

for target in "${targets[@]}"; do
  run_target "$target" &
done
wait

# The settings target's files, one folder per process that has ended.
for folder in /dev/shm/lcdbench-settings-fuzz-* "${TMPDIR:-/tmp}"/lcdbench-settings-fuzz-*; do
  if [ -d "$folder" ] && ! kill -0 "${folder##*-}" 2>/dev/null; then
    rm -rf "$folder"
  fi
done

echo
echo "Fuzzing for $seconds s per target:"
found=0
for target in "${targets[@]}"; do
  dir=$work/$target
  findings=$(find "$dir/findings" -type f ! -name 'slow-unit-*' | sort)
  slow=$(find "$dir/findings" -type f -name 'slow-unit-*' | sort)
  count=$(printf '%s' "$findings" | grep -c . || true)
  slow_count=$(printf '%s' "$slow" | grep -c . || true)
  printf '  %-14s %12s executions, %d finding(s), %d slow unit(s)\n' "$target" \
    "$(cat "$dir/executions")" "$count" "$slow_count"
  if [ "$count" -gt 0 ]; then
    found=1
  fi
  if [ -n "$findings$slow" ]; then
    printf '%s\n%s\n' "$findings" "$slow" | grep . | sed 's/^/      /'
  fi
done
if [ "$found" -ne 0 ]; then
  echo "Reproduce a finding: build-fuzz/fuzz/<target> <file>"
fi
exit "$found"
