#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Launch-to-visible: the time from starting lcdbench to its main window being
# mapped on the screen, measured RUNS times on the simulated module.
#
#   bench/launch_to_visible.sh [PROGRAM] [RUNS]
#
# Without a DISPLAY it starts its own Xvfb with twm, as a desktop would have a
# window manager. Needs xvfb, twm, xdotool and the fonts twm draws its title
# bars with (apt-get install xvfb twm xdotool xfonts-base xfonts-75dpi).
set -euo pipefail

program=${1:-build/app/lcdbench}
runs=${2:-10}
title="Display-Testprogramm"

for tool in xdotool Xvfb twm; do
  command -v "$tool" >/dev/null || { echo "$tool fehlt (apt-get install xvfb twm xdotool)" >&2; exit 1; }
done
[ -x "$program" ] || { echo "$program fehlt: erst bauen" >&2; exit 1; }

own_server=()
cleanup() {
  for pid in "${own_server[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:$((90 + RANDOM % 100))
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  own_server+=($!)
  for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
  twm >/dev/null 2>&1 &
  own_server+=($!)
  sleep 0.3
fi

# A settings file of its own beside a copy of the program, so a run never
# reads or changes the user's.
work=$(mktemp -d)
cp "$program" "$work/lcdbench"
trap 'cleanup; rm -rf "$work"' EXIT

times=()
for run in $(seq "$runs"); do
  start=$(date +%s%N)
  "$work/lcdbench" --port sim >/dev/null 2>&1 &
  pid=$!
  until xdotool search --onlyvisible --pid "$pid" --name "$title" >/dev/null 2>&1; do
    sleep 0.005
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  ms=$(((end - start) / 1000000))
  times+=("$ms")
  echo "run $run: $ms ms"
done

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}')
echo "launch-to-visible: median $median ms, min $(echo "$sorted" | head -1) ms, max $(echo "$sorted" | tail -1) ms over $runs runs"
