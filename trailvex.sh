#!/usr/bin/env bash
# Trailvex: one entry for setting up, building, running and testing.
#   ./trailvex.sh run [FILE]   install what is missing, build, start the program
#                              (with the sample ride; --no-file: without a file)
#   ./trailvex.sh test         install what is missing, build, run every test
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD="$ROOT/build"
JOBS="$(nproc 2>/dev/null || echo 2)"
# Compiler cache keys relative to the checkout, so that other checkouts of the
# project (worktrees, CI clones) share the cached objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR=1
# On a miss the compiler's own dependency list keys the cache entry, so a
# cold build does not run the preprocessor twice for every unit.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"

install_deps() {
  bash "$ROOT/tools/install-deps.sh"
}

# The icon sets of package-lock.json, which the build turns into the program's
# pictures; installed again when the lock file is newer than the installation.
install_icon_sets() {
  local marker="$ROOT/node_modules/.package-lock.json"
  # A node_modules that links to another checkout belongs to that one:
  # installing here would empty it under the other checkout's feet.
  [ -L "$ROOT/node_modules" ] && return 0
  if [ ! -f "$marker" ] || [ "$ROOT/package-lock.json" -nt "$marker" ]; then
    (cd "$ROOT" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error >/dev/null)
  fi
}

# Builds the given targets, or everything (test programs included) without one.
build() {
  install_icon_sets
  if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  local targets=()
  if [ "$#" -gt 0 ]; then
    targets=(--target "$@")
  fi
  cmake --build "$BUILD" --parallel "$JOBS" "${targets[@]}"
}

run_program() {
  local exe="$BUILD/trailvex"
  if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$exe" "$@"
  fi
  # No display: run under a virtual one, take a screenshot, end.
  local shot="$BUILD/screenshot.png"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$0" "${@:2}" & pid=$!
    sleep 5
    import -window root "$1" 2>/dev/null || true
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
  ' "$exe" "$shot" "$@"
  echo "No display: the program ran under Xvfb; screenshot saved as $shot"
}

case "${1:-}" in
  run)
    shift
    install_deps
    # Only the program and what it loads: the test programs wait for `test`.
    build trailvex
    # Without a file the program opens the sample ride; "--no-file" starts it
    # as a first user meets it (tip of the day, greeting, first-steps
    # assistant), which a start with a file skips.
    if [ "$#" -eq 0 ]; then
      set -- "$ROOT/samples/tour-sample.hrm"
    elif [ "$1" = "--no-file" ]; then
      shift
    fi
    run_program "$@"
    ;;
  test)
    # CI always has the shared corpus beside the repository; its tests must
    # not be skipped there.
    if [ -n "${CI:-}" ] && [ ! -d "$ROOT/../shared/corpus" ]; then
      echo "CI run without ../shared/corpus beside the repository" >&2
      exit 1
    fi
    install_deps
    build
    cd "$BUILD"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$JOBS" --timeout 600
    ;;
  *)
    echo "usage: $0 run [FILE] | test" >&2
    exit 2
    ;;
esac
