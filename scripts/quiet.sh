# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by run.sh and test.sh: the build says nothing when there is
# nothing to do and one line when there is; a step that fails shows its
# whole output.

# Runs a command with its output held back, shown only when it fails.
quietly() {
  local log status
  log=$(mktemp)
  if "$@" >"$log" 2>&1; then
    rm -f "$log"
    return 0
  else
    status=$?
  fi
  cat "$log" >&2
  rm -f "$log"
  return "$status"
}

# The CMake preset to build with (LCDBENCH_PRESET, default "default") and
# its build folder, as CMakePresets.json names it.
lcdbench_preset=${LCDBENCH_PRESET:-default}
lcdbench_build=build
if [ "$lcdbench_preset" != default ]; then
  lcdbench_build="build-$lcdbench_preset"
fi

# Configures the preset's build folder and builds; $1 names the build (its
# stamp marks the last good one), the rest are arguments for cmake --build.
build_quietly() {
  local stamp="$lcdbench_build/.$1-built"
  shift
  if [ ! -f "$lcdbench_build/CMakeCache.txt" ]; then
    echo "lcdbench: richte den Build in $lcdbench_build/ ein (cmake) ..."
  fi
  quietly cmake --preset "$lcdbench_preset" || return
  local changed
  changed=$(find . \( -path ./build -o -path './build-*' -o -path ./.git \) -prune -o \
    -type f ! -name '*.md' -newer "$stamp" -print -quit 2>/dev/null || true)
  if [ ! -f "$stamp" ] || [ -n "$changed" ]; then
    echo "lcdbench: baue in $lcdbench_build/ ..."
  fi
  quietly cmake --build --preset "$lcdbench_preset" --parallel "$(nproc)" "$@" || return
  touch "$stamp"
}
