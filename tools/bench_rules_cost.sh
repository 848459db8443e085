#!/usr/bin/env bash
# What the import's rules on a distance counter's samples cost over the
# reader without them, in instructions (callgrind), on the 54,000-sample
# files of bench_import_reading: BM_ImportCounterFile with the rules on
# (rules:1) and off (rules:0), one import each, per counter reader.
#
#   tools/bench_rules_cost.sh [BUILD_DIR]     default: build
#
# Environment:
#   RULES_COST_KINDS     the files to measure, e.g. "0 1" (default "0 1 2 3":
#                        CM, TRP, record table, Fugawi without GPS)
#   RULES_COST_PARALLEL  callgrind runs at the same time (default 4)
#   RULES_COST_KEEP      a folder to keep the callgrind files in
#
# Prints one row per file: the instructions of the import
# (ImportDispatcher::Import, inclusive) with the rules and without them, the
# difference, that difference over the import without them, and the part of
# it spent deciding the ridden steps, glitches and maximum after reading
# (RiddenImportSeconds, inclusive); the rest is telling the counter's
# glitches and restarts while reading.
set -euo pipefail

build=${1:-build}
program=$build/bench/bench_import_reading
kinds=${RULES_COST_KINDS:-0 1 2 3}
parallel=${RULES_COST_PARALLEL:-4}
names=("CM" "TRP" "record table" "Fugawi without GPS")

for tool in valgrind callgrind_annotate; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (apt-get install valgrind)" >&2; exit 2; }
done
[ -x "$program" ] || { echo "no $program: cmake --build $build --target bench_import_reading" >&2; exit 2; }

work=${RULES_COST_KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${RULES_COST_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
# The program's settings and data lie in a home of the run's own.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share \
  XDG_CACHE_HOME=$work/home/.cache TRAILVEX_BENCH_BRIEF=1
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

run() {  # kind rules
  valgrind --tool=callgrind --callgrind-out-file="$work/k$1-r$2.out" "$program" \
    --benchmark_filter="^BM_ImportCounterFile/kind:$1/rules:$2/" >"$work/k$1-r$2.log" 2>&1 ||
    { echo "the run of kind $1, rules $2 failed: $work/k$1-r$2.log" >&2; return 1; }
  grep -q "BM_ImportCounterFile/kind:$1/rules:$2/" "$work/k$1-r$2.log" ||
    { echo "kind $1, rules $2 ran no benchmark: $work/k$1-r$2.log" >&2; return 1; }
  if grep -q "ERROR OCCURRED" "$work/k$1-r$2.log"; then
    echo "kind $1, rules $2 reported an error: $work/k$1-r$2.log" >&2
    return 1
  fi
}

pids=()
for kind in $kinds; do
  for rules in 1 0; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
    run "$kind" "$rules" &
    pids+=($!)
  done
done
for pid in "${pids[@]}"; do wait "$pid"; done

# The inclusive instructions of a function (the largest of its entries:
# code inlined from other files is listed apart).
inclusive() {  # file function
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v fn="$2" 'index($0, ":" fn) { gsub(",", "", $1); if ($1 + 0 > best) best = $1 + 0 }
                    END { printf "%d\n", best }'
}

printf '%-20s %15s %15s %13s %8s %13s %13s\n' "file" "with rules" "without" "rules" "over" "steps/max" "counter"
for kind in $kinds; do
  on=$(inclusive "$work/k$kind-r1.out" "ImportDispatcher::Import(bool")
  off=$(inclusive "$work/k$kind-r0.out" "ImportDispatcher::Import(bool")
  steps=$(inclusive "$work/k$kind-r1.out" "RiddenImportSeconds(")
  awk -v name="${names[$kind]}" -v on="$on" -v off="$off" -v steps="$steps" 'BEGIN {
    rules = on - off
    printf "%-20s %15d %15d %13d %7.1f%% %13d %13d\n", name, on, off, rules, 100 * rules / off, steps, rules - steps
  }'
done
