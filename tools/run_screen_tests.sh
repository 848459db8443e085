#!/usr/bin/env bash
# Runs the screen tests (tests/screen) on a virtual X server: once on a
# 1400x1000 screen and once on a 1024x768 one. Each run gets its own Xvfb on
# a display number the server picks itself, so that parallel runs never meet.
#   tools/run_screen_tests.sh PATH/TO/test_screen [gtest arguments]
# SCREEN_SIZES (e.g. "1024x768") runs on those screens alone.
set -u

binary="${1:?usage: $0 PATH/TO/test_screen [gtest arguments]}"
shift

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is missing: tools/install-deps.sh installs it (package xvfb)" >&2
  exit 1
fi

run_on_screen() {
  local size="$1"
  shift
  local fifo dir display server status
  dir="$(mktemp -d)"
  fifo="$dir/display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" >"$dir/xvfb.log" 2>&1 &
  server=$!
  display=""
  read -r -t 20 display <"$fifo" || true
  if [ -z "$display" ]; then
    echo "Xvfb did not start for $size:" >&2
    cat "$dir/xvfb.log" >&2
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$dir"
    return 1
  fi
  echo "== screen ${size} on :${display}"
  DISPLAY=":$display" QT_QPA_PLATFORM=xcb TRAILVEX_SCREEN_SIZE="$size" "$binary" "$@"
  status=$?
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir"
  return $status
}

result=0
for size in ${SCREEN_SIZES:-1400x1000 1024x768}; do
  run_on_screen "$size" "$@" || result=1
done
exit $result
