#!/usr/bin/env bash
# Walks the program's windows at random for longer than the test run does:
# the random walk of the screen tests (tests/screen/test_random_walk.cpp)
# with one seed and as many steps as asked, on Xvfb at both screen sizes
# (tools/run_screen_tests.sh). Builds test_screen first when needed.
#
#   tools/monkey.sh [--asan] [SEED] [STEPS]
#
# SEED defaults to a new one (printed), STEPS (actions in all) to 2000.
# --asan walks the sanitizer build (build-asan/, set up as tools/sanitize.sh
# sets it up), where any report of the sanitizers fails the walk.
# The walk chooses files of a copy of ../shared/corpus in open dialogs and
# drops them on the main window, saves into its own folder, answers
# questions either way, turns the wheel, resizes windows, presses Alt and
# Shift+Ctrl keys, and follows the windows a command's window opens in turn.
# Besides a crash, it fails when no window takes a click or a key while
# windows are shown, and when a modal loop still runs under a hidden window
# once its windows are closed.
# Environment: MONKEY_BUILD (the build folder, default build/ or
# build-asan/), MONKEY_PER_WINDOW (most actions in one window, default 12),
# MONKEY_FOLLOW (most windows followed from one command's window, each with
# up to MONKEY_PER_WINDOW actions, default 6),
# MONKEY_JOBS (build parallelism, default 3), SCREEN_SIZES (e.g. "1024x768"),
# MONKEY_COMMANDS (only these commands, comma separated, e.g.
# "Zwischenablageffnen1,BMIBerechnung1": the walk dwells in their windows),
# MONKEY_CLIPBOARD (a text put on the clipboard before the walk).
# A failing walk prints its seed and its last 30 actions.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
asan=0
if [ "${1:-}" = "--asan" ]; then
  asan=1
  shift
fi
seed="${1:-$(( (RANDOM << 15 | RANDOM) + 1 ))}"
steps="${2:-2000}"
jobs="${MONKEY_JOBS:-3}"

if [ "$asan" = 1 ]; then
  build="${MONKEY_BUILD:-$root/build-asan}"
  [ -f "$build/build.ninja" ] || SANITIZE_CONFIGURE_ONLY=1 "$root/tools/sanitize.sh"
  . "$root/tools/sanitize_env.sh"
  # A report ends the walk with an abort, whose signal prints the walk's seed
  # and last actions (the sanitizers' own exit would not).
  export ASAN_OPTIONS="$ASAN_OPTIONS:abort_on_error=1" UBSAN_OPTIONS="$UBSAN_OPTIONS:abort_on_error=1"
else
  build="${MONKEY_BUILD:-$root/build}"
  [ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --parallel "$jobs" --target test_screen

binary="$(find "$build/tests" -maxdepth 2 -name test_screen -type f -perm -u+x | head -n 1)"
[ -n "$binary" ] || { echo "monkey.sh: no test_screen in $build" >&2; exit 1; }
echo "monkey.sh: seed $seed, $steps steps, build $build"
MONKEY_SEED="$seed" MONKEY_STEPS="$steps" MONKEY_PER_WINDOW="${MONKEY_PER_WINDOW:-12}" \
  "$root/tools/run_screen_tests.sh" "$binary" --gtest_filter='Seeds/RandomWalkTest.*'
