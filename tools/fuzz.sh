#!/usr/bin/env bash
# Builds the libFuzzer targets of the readers and writers with Clang,
# AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/ and runs
# each one for the given time, several at once (one per core), seeded with
# the kept inputs of its prefix (../shared/regressions, tests/fuzz/regressions,
# and the starting inputs of tests/fuzz/seeds),
# the real files of its format (../shared/corpus) and the sample ride, with the
# keywords of tests/fuzz/dictionaries/.
#
#   tools/fuzz.sh [SECONDS]        seconds per target, default 300
#   tools/fuzz.sh --list           the targets it would run (FUZZ_TARGETS or
#                                  all), one a line; builds and runs nothing
#   tools/fuzz.sh --seeds TARGET FOLDER
#                                  the target's seeds into FOLDER and their
#                                  largest length on stdout; builds nothing
#
# Environment:
#   FUZZ_TARGETS    targets to run, e.g. "gpx kml" (default: all)
#   FUZZ_PARALLEL   targets run at the same time (default: nproc)
#   FUZZ_JOBS       build parallelism (default 3)
#   FUZZ_RUNS       stop a target after this many executions as well
#   FUZZ_MAX_LEN    largest input in bytes (default: per target, a few KB)
#   FUZZ_TIMEOUT    seconds one input may take before it counts as a hang (10)
#   FUZZ_ARGS       more libFuzzer options
#   TMPDIR          folder of the inputs' temporary files (default: a fresh
#                   folder below /dev/shm when it exists)
#   FUZZ_MIN_RATE   executions a second a target should reach on one core;
#                   slower ones are marked in the summary (default 1000)
#
# Per target it prints (and writes to build-fuzz/summary.txt) one line:
#   target  executions  exec/s  per CPU second  coverage  features  corpus  findings
# (exec/s: over the wall-clock time; per CPU second: over the processor time
# the fuzzer used, its rate on one core of its own; coverage, features and
# corpus: what the run reached at its end, the code edges it saw, libFuzzer's
# finer features and the inputs it kept; last new: the execution that last
# found a new path, far below the executions when the run had levelled off.)
# A finding is an input that crashed, leaked, hung or ran out of memory; it
# lands in build-fuzz/artifacts/<target>/, the run's log in
# build-fuzz/logs/<target>.log, the inputs the run grew in
# build-fuzz/corpus/<target>/. A failing input worth keeping goes to
# tests/fuzz/regressions/ under its target's prefix (see the README there),
# so that the replay test runs it from then on.
#
# Without clang++ (or without the libFuzzer runtime) there is nothing to run:
# the script says so and exits 0.
set -euo pipefail

list_only=0
seeds_target=""
seeds_folder=""
if [ "${1:-}" = "--list" ]; then
  list_only=1
  shift
elif [ "${1:-}" = "--seeds" ]; then
  if [ $# -ne 3 ]; then
    echo "usage: $0 --seeds TARGET FOLDER" >&2
    exit 2
  fi
  seeds_target="$2"
  seeds_folder="$3"
  set --
fi
seconds="${1:-300}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: $0 [seconds per target] | --list | --seeds TARGET FOLDER" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fuzzdir="$root/tests/fuzz"
build="$root/build-fuzz"

# The targets the build knows: tests/fuzz/targets.txt, from which the build
# takes its list too (a line "name Function"; anything else is a comment).
all_targets=()
while read -r name function rest; do
  [[ "$name" =~ ^[a-z0-9_]+$ && "$function" =~ ^[A-Za-z0-9_]+$ && -z "$rest" ]] && all_targets+=("$name")
done < "$fuzzdir/targets.txt"
declare -A known_target=()
for target in "${all_targets[@]}"; do known_target[$target]=1; done
read -r -a targets <<< "${FUZZ_TARGETS:-${all_targets[*]}}"
for target in "${targets[@]}"; do
  if [ -z "${known_target[$target]:-}" ]; then
    echo "fuzz.sh: unknown target $target (known: ${all_targets[*]})" >&2
    exit 2
  fi
done
if [ "$list_only" -eq 1 ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi

# File-name prefixes of the kept inputs that seed each target: the target's
# name with '-' for '_', plus the extra ones below.
prefixes_of() {
  local own="${1//_/-}-"
  case "$1" in
    column_text) echo "column-text- record-table-" ;;
    users_file) echo "users-" ;;
    read_list) echo "readlist-" ;;
    gpx_stream) echo "gpx-stream- gpx-" ;;
    training_center_stream) echo "training-center-stream- training-center-" ;;
    kml_stream) echo "kml-stream-" ;;
    *) echo "$own" ;;
  esac
}

# Folders of ../shared/corpus that seed a target, as folder:byte, the byte (hex)
# put in front of each file for the targets whose byte 0 chooses the variant,
# "-" for the targets that take the file as it is.
corpus_of() {
  case "$1" in
    gpx) echo "gpx:-" ;;
    gpx_round_trip) echo "gpx:00 gpx:01 gpx:02" ;;
    training_center) echo "tcx:00 tcx:04 crs:02" ;;
    tcx_round_trip) echo "crs:00 tcx:00" ;;
    pcx5) echo "pcx5:00 pcx5:01" ;;
    kml) echo "kml:00 kml:02 ovl:01" ;;
    kml_round_trip) echo "kml:00" ;;
    ovl_round_trip) echo "ovl:00" ;;
    fugawi) echo "fugawi:00 fugawi:01" ;;
    suunto) echo "sdf-other:01" ;;
    device_log) echo "slf:00" ;;
    hactronic) echo "tur:-" ;;
    hrm) echo "hrm:00" ;;
    gpx_stream) echo "gpx:-" ;;
    training_center_stream) echo "tcx:00 tcx:04 crs:02" ;;
    kml_stream) echo "kml:00 kml:01" ;;
    tag_line_stream) echo "gpx:01 gpx:19 tcx:02 kml:00" ;;
    condensed_lines) echo "gpx:01 gpx:06 gpx:0d tcx:09 kml:1c" ;;
    *) echo "" ;;
  esac
}

# Largest input: the readers see everything that matters in a few KB; longer
# inputs only slow the target down. The KML targets read every coordinate
# twice (track and points, or document and its written copy), at twice the
# cost per byte of the other text readers: libFuzzer's own default of 4 KB.
max_len_of() {
  if [ -n "${FUZZ_MAX_LEN:-}" ]; then echo "$FUZZ_MAX_LEN"; return; fi
  case "$1" in
    codec | users_file | read_list | kml | kml_round_trip | kml_stream) echo 4096 ;;
    year_balance | record_set | record_set_recount) echo 8192 ;;
    zip | memory_image | zip_unpack) echo 8192 ;;
    # A camera's Exif with its thumbnail comes to some 10 KB before the
    # frame header.
    picture_scan) echo 16384 ;;
    *) echo 6144 ;;
  esac
}

# Fills the seed folder of a target.
gather_seeds() {
  local target="$1" seeds="$2" folder prefix file entry lead name
  rm -rf "$seeds"
  mkdir -p "$seeds"
  for folder in "$root/../shared/regressions" "$fuzzdir/regressions" "$fuzzdir/seeds"; do
    [ -d "$folder" ] || continue
    for prefix in $(prefixes_of "$target"); do
      for file in "$folder/$prefix"*; do
        [ -f "$file" ] && cp "$file" "$seeds/"
      done
    done
  done
  # Real files of the format beside the repository (read-only), with the
  # selector byte the target expects in front where it takes one.
  for entry in $(corpus_of "$target"); do
    folder="${entry%%:*}"
    lead="${entry#*:}"
    for file in "$root/../shared/corpus/$folder/"*; do
      [ -f "$file" ] || continue
      name="$seeds/corpus-$folder-$lead-$(basename "$file")"
      # shellcheck disable=SC2059  # the byte is the format: "\\x<hex>"
      if [ "$lead" = "-" ]; then cp "$file" "$name"; else
        { printf "\\x$lead"; cat "$file"; } > "$name"; fi
    done
  done
  # The sample ride for the HRM reader.
  if [ "$target" = hrm ] && [ -f "$root/samples/tour-sample.hrm" ]; then
    { printf '\x00'; cat "$root/samples/tour-sample.hrm"; } > "$seeds/sample-tour.hrm"
  fi
  # A target must start from at least one input.
  [ -n "$(ls -A "$seeds")" ] || printf '\x00' > "$seeds/empty"
}

# --seeds: the target's seed corpus into FOLDER, and the largest input
# libFuzzer takes from it (longer ones it cuts) on stdout; the replay test
# runs every target over its seeds this way. Nothing is built.
if [ -n "$seeds_target" ]; then
  if [ -z "${known_target[$seeds_target]:-}" ]; then
    echo "fuzz.sh: unknown target $seeds_target (known: ${all_targets[*]})" >&2
    exit 2
  fi
  # The folder is emptied first: only a new or empty one is taken.
  if [ -e "$seeds_folder" ] && { [ ! -d "$seeds_folder" ] || [ -n "$(ls -A "$seeds_folder")" ]; }; then
    echo "fuzz.sh: $seeds_folder is not an empty folder" >&2
    exit 2
  fi
  gather_seeds "$seeds_target" "$seeds_folder"
  max_len_of "$seeds_target"
  exit 0
fi

if ! command -v clang++ >/dev/null 2>&1 || ! command -v clang >/dev/null 2>&1; then
  echo "fuzz.sh: clang/clang++ not installed - no fuzzing (Debian: apt-get install clang)"
  exit 0
fi
runtime_dir="$(clang++ -print-runtime-dir 2>/dev/null || true)"
if ! compgen -G "$runtime_dir/libclang_rt.fuzzer*.a" >/dev/null; then
  echo "fuzz.sh: clang++ has no libFuzzer runtime (libclang_rt.fuzzer) - no fuzzing"
  echo "         (Debian: the libclang-rt-*-dev or libclang-common-*-dev package of this clang)"
  exit 0
fi

# The build needs the icon sets (package-lock.json), as ./trailvex.sh installs them.
# A node_modules that links to another checkout belongs to that one: installing
# here would empty it under the other checkout's feet.
if [ ! -L "$root/node_modules" ] && { [ ! -f "$root/node_modules/.package-lock.json" ] || \
   [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; }; then
  (cd "$root" && npm ci --prefer-offline --no-audit --no-fund --loglevel=error >/dev/null)
fi

# The coverage ignore list changes what the compiler makes of a source: ccache
# must hash it too.
export CCACHE_EXTRAFILES="$fuzzdir/coverage_ignore.txt${CCACHE_EXTRAFILES:+:$CCACHE_EXTRAFILES}"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAILVEX_FUZZ=ON -DBUILD_TESTING=OFF \
  -DTRAILVEX_BUILD_BENCH=OFF >/dev/null
ninja -C "$build" -j"${FUZZ_JOBS:-3}" "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
# The round trips save and load a file for every input, and the file layer
# syncs each one to the disk: their folders go to a memory file system when
# there is one.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  fuzz_tmp="$(mktemp -d /dev/shm/trailvex-fuzz.XXXXXX)"
  trap 'rm -rf "$fuzz_tmp"' EXIT
  export TMPDIR="$fuzz_tmp"
fi
# A freed block stays poisoned until 64 MB more have been freed (several
# inputs' worth, so a use after free within an input is still found): the
# default 256 MB hands every input fresh pages to fault in, a quarter of the
# time of the readers' targets. New blocks are not filled with a pattern
# (max_malloc_fill_size=0): the fill wrote the first 4 KB of every block, a
# seventh of the readers' time, and reads of unset memory are the memory
# sanitizer's job, not this one's. Blocks keep the two innermost frames of
# where they were made and freed (malloc_context_size=2): the system's Qt
# keeps no frame pointers, so the frames beyond come out as whatever its
# registers held, a new "stack" for nearly every block made in Qt, which the
# sanitizer stores for good (a tenth of the time, and memory that grows
# without end). A finding's own stack is complete; for the full stacks of
# its blocks, run the kept input again with the fuzzer alone
# (build-fuzz/tests/fuzz/fuzz_<target> <file>), which keeps thirty frames.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:quarantine_size_mb=64:max_malloc_fill_size=0:malloc_context_size=2}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$fuzzdir/lsan.supp}"

parallel="${FUZZ_PARALLEL:-$(nproc 2>/dev/null || echo 2)}"
[[ "$parallel" =~ ^[1-9][0-9]*$ ]] || parallel=1
timeout="${FUZZ_TIMEOUT:-10}"
min_rate="${FUZZ_MIN_RATE:-1000}"
[[ "$min_rate" =~ ^[0-9]+$ ]] || min_rate=1000
mkdir -p "$build/logs"

run_target() {
  local target="$1"
  local seeds="$build/seeds/$target" corpus="$build/corpus/$target"
  local artifacts="$build/artifacts/$target" log="$build/logs/$target.log"
  gather_seeds "$target" "$seeds"
  # What an earlier run found stays in <target>.previous until the next run.
  if [ -d "$artifacts" ] && [ -n "$(ls -A "$artifacts")" ]; then
    rm -rf "$artifacts.previous"
    mv "$artifacts" "$artifacts.previous"
  fi
  mkdir -p "$corpus" "$artifacts"
  local dictionary=()
  [ -f "$fuzzdir/dictionaries/$target.dict" ] && \
    dictionary=(-dict="$fuzzdir/dictionaries/$target.dict")
  local runs=()
  [ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")
  # The processor time the fuzzer used (user and system, from the shell's
  # times of its children before and after): on a machine busy with other
  # work the wall-clock rate says little about the rate on one core.
  # (times runs in this shell: in a command substitution it would see none.)
  times > "$build/logs/$target.times"
  local started
  started="$(date +%s)"
  # shellcheck disable=SC2086  # FUZZ_ARGS holds several options
  "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$timeout" \
    -max_len="$(max_len_of "$target")" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "${dictionary[@]}" "${runs[@]}" ${FUZZ_ARGS:-} \
    "$corpus" "$seeds" > "$log" 2>&1 || true
  times >> "$build/logs/$target.times"
  echo $(($(date +%s) - started)) > "$build/logs/$target.wall"
  sed -n '2p;4p' "$build/logs/$target.times" | tr '\n' ' ' | awk '
    function secs(t) { split(t, p, "m"); return p[1] * 60 + substr(p[2], 1, length(p[2]) - 1) }
    { printf "%.2f\n", secs($3) + secs($4) - secs($1) - secs($2) }' > "$build/logs/$target.cpu"
}

# One summary line per target: executions from the final statistics (or the
# last status line when the run stopped early), the rates, the findings.
summary_line() {
  local target="$1" log="$build/logs/$1.log" artifacts="$build/artifacts/$1"
  local runs rate findings
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  if [ -z "$runs" ]; then
    runs="$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -1)"
    rate="$(sed -n 's/^#[0-9].* exec\/s: \([0-9]*\).*/\1/p' "$log" | tail -1)"
  fi
  # In fork mode (-fork=N in FUZZ_ARGS) the jobs keep their statistics to
  # themselves and the status lines give the last job's rate ("exec/s N",
  # without the colon): the rate is the executions over the run's wall-clock
  # time.
  if grep -q '^INFO: -fork=' "$log" || [ -z "$rate" ]; then
    local wall
    wall="$(cat "$build/logs/$target.wall" 2>/dev/null || echo 0)"
    rate="$(awk -v r="${runs:-0}" -v w="$wall" 'BEGIN { printf "%d", (w > 0 ? r / w : 0) }')"
  fi
  findings="$(find "$artifacts" -maxdepth 1 -type f \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
  # Executions per second of processor time: the rate on one core of its own.
  local cpu core
  cpu="$(cat "$build/logs/$target.cpu" 2>/dev/null || echo 0)"
  core="$(awk -v r="${runs:-0}" -v c="$cpu" 'BEGIN { printf "%d", (c > 0 ? r / c : 0) }')"
  local slow=""
  [ "$core" -lt "$min_rate" ] && slow="  (below $min_rate exec/s on one core)"
  # What it reached: the last status line's "cov: N ft: N corp: N/size".
  local status cov ft corp last_new
  status="$(grep -E '^#[0-9]+.* cov: ' "$log" | tail -1)"
  last_new="$(sed -n 's/^#\([0-9][0-9]*\)[[:space:]]*NEW .*/\1/p' "$log" | tail -1)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$status")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$status")"
  corp="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<< "$status")"
  printf '%-22s executions %10s  exec/s %7s  per CPU second %7s  cov %6s  ft %7s  corpus %6s  last new %10s  findings %s%s\n' \
    "$target" "${runs:-0}" "${rate:-0}" "$core" "${cov:-0}" "${ft:-0}" "${corp:-0}" "${last_new:-0}" "$findings" "$slow"
}

echo "== fuzzing ${#targets[@]} targets for ${seconds}s each, $parallel at a time"
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "   started fuzz_$target (log: build-fuzz/logs/$target.log)"
  run_target "$target" &
  running=$((running + 1))
done
wait || true

summary="$build/summary.txt"
{
  echo "# tools/fuzz.sh ${seconds}s per target, $(date -u '+%Y-%m-%d %H:%M UTC')"
  for target in "${targets[@]}"; do summary_line "$target"; done
} > "$summary"
cat "$summary"

failed=()
for target in "${targets[@]}"; do
  if [ -n "$(find "$build/artifacts/$target" -maxdepth 1 -type f \
        \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))" ]; then
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (inputs in $build/artifacts/, logs in $build/logs/)"
  exit 1
fi
echo "fuzz.sh: no findings in ${targets[*]}"
