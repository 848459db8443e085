#!/usr/bin/env bash
# Builds the whole test suite (not the benchmarks) with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer in build-asan/ and runs it
# with ctest. Any report stops the test that made it, so a clean run means no
# memory error, no undefined behaviour and no leak in our code.
#
#   tools/sanitize.sh [ctest arguments...]     e.g. tools/sanitize.sh -R fuzz_replay
#
# Environment: SANITIZE_JOBS (build and ctest parallelism, default 3),
# CC/CXX (default gcc/g++; clang works as well), SANITIZE_CONFIGURE_ONLY=1
# (set up build-asan/ and stop; tools/monkey.sh --asan builds its one target).
# Leaks inside third-party libraries we cannot fix are suppressed by
# tools/sanitize.supp; nothing of ours is.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-asan"
jobs="${SANITIZE_JOBS:-3}"

# The build needs the icon sets (package-lock.json), as ./trailvex.sh installs them.
# A node_modules that links to another checkout belongs to that one: installing
# here would empty it under the other checkout's feet.
if [ ! -L "$root/node_modules" ] && { [ ! -f "$root/node_modules/.package-lock.json" ] || \
   [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; }; then
  (cd "$root" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error >/dev/null)
fi

flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
# -O1 with line tables only: the sanitizers' own advice, and a build that
# takes a fraction of the time of full debug information.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q 'CMAKE_CXX_FLAGS_DEBUG:STRING=-O1 -g1' "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
if [ ! -f "$build/build.ninja" ]; then
  CC="${CC:-gcc}" CXX="${CXX:-g++}" cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DTRAILVEX_BUILD_BENCH=OFF -DBUILD_TESTING=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"
fi

# The test programs run already while building (the test discovery), so the
# sanitizer settings hold for the build as well.
export QT_QPA_PLATFORM=offscreen
. "$root/tools/sanitize_env.sh"

[ "${SANITIZE_CONFIGURE_ONLY:-0}" = 1 ] && exit 0

cmake --build "$build" --parallel "$jobs"

cd "$build"
ctest --output-on-failure --parallel "$jobs" --timeout 900 "$@"
echo "sanitize.sh: the whole suite ran clean under ASan, UBSan and LSan"
