#!/usr/bin/env bash
# The simulated rides' long run: SEEDS seeds for every reader and sampling,
# split over JOBS processes (each reader in blocks of seeds), tallied per
# reader and sampling as one run would, and judged as the test judges them:
# at most 1 % of the seeds off and none beyond twice the bound.
#
#   tools/sim_long_run.sh [SEEDS [JOBS [BLOCK]]]
#
# Environment: BUILD (the build folder, default build), TRAILVEX_SIM_OPEN
# (default riding,maxima,faults), OUT (a folder for the shards' logs).
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-1000}
jobs=${2:-$(nproc)}
block=${3:-100}
build=${BUILD:-build}
out=${OUT:-$(mktemp -d /tmp/trailvex-sim.XXXXXX)}
mkdir -p "$out"
binary="$build/tests/test_mainwindow"
[ -x "$binary" ] || { echo "no $binary: build test_mainwindow first" >&2; exit 2; }
export QT_QPA_PLATFORM=offscreen TRAILVEX_SIM_OPEN=${TRAILVEX_SIM_OPEN:-riding,maxima,faults}

readers=("GPX" "TCX with positions and speeds" "TCX without speeds" "TCX without positions" "Garmin HST"
  "PCX5" "Fugawi with positions" "Fugawi without positions" "HRM speed sensor" "HACtronic TUR" "CM"
  "Suunto SDF" "Suunto STE" "Sigma SLF" "column text" "record table" "iBike")
loggers=("TRP" "Ciclosport")

shards=()
for ((first = 1; first <= seeds; first += block)); do
  count=$((seeds - first + 1 < block ? seeds - first + 1 : block))
  for reader in "${readers[@]}"; do shards+=("SimulatedRidesTest|$reader|$first|$count"); done
  for logger in "${loggers[@]}"; do shards+=("TrpCiclosportRidesTest|$logger|$first|$count"); done
done

run_shard() {
  IFS='|' read -r suite rows first count <<<"$1"
  local log="$out/$(echo "$suite-$rows-$first" | tr ' ' '_').log"
  TRAILVEX_SIM_ROWS="$rows" TRAILVEX_SIM_FIRST_SEED="$first" TRAILVEX_SIM_SEEDS="$count" \
    "$binary" --gtest_filter="$suite.TheFiguresHoldToTheRidesTruth" >"$log" 2>&1 || true
}
export -f run_shard
export binary out
printf '%s\n' "${shards[@]}" | xargs -P "$jobs" -I{} bash -c 'run_shard "$@"' _ {}

python3 - "$out" <<'EOF'
import glob, re, sys
line = re.compile(r"^(.+?)\s+(\d+) s:\s+(\d+) seeds, riding\s+(\d+) off \((\d+) beyond twice, worst ([\d.]+) bounds\), "
                  r"distance\s+(\d+) off \((\d+) beyond twice, worst ([\d.]+)\), maximum\s+(\d+) off \(worst ([\d.]+)\), "
                  r"clock (\d+) off, (\d+) refused")
cells = {}
failures = {}
where = re.compile(r"^(\S+\.(?:h|cpp):\d+): Failure")
for path in sorted(glob.glob(sys.argv[1] + "/*.log")):
    for text in open(path, errors="replace"):
        w = where.match(text)
        if w: failures[w.group(1)] = failures.get(w.group(1), 0) + 1
for path in sorted(glob.glob(sys.argv[1] + "/*.log")):
    for text in open(path, errors="replace"):
        m = line.match(text.rstrip())
        if not m: continue
        key = (m.group(1), int(m.group(2)))
        c = cells.setdefault(key, dict(seeds=0, riding=0, rtwice=0, rworst=0.0, distance=0, dtwice=0, dworst=0.0,
                                       maximum=0, mworst=0.0, clock=0, refused=0))
        for name, index in (("seeds", 3), ("riding", 4), ("rtwice", 5), ("distance", 7), ("dtwice", 8),
                            ("maximum", 10), ("clock", 12), ("refused", 13)):
            c[name] += int(m.group(index))
        for name, index in (("rworst", 6), ("dworst", 9), ("mworst", 11)):
            c[name] = max(c[name], float(m.group(index)))
failing = 0
print(f"{'reader':38} {'s':>3} {'seeds':>6} {'riding':>7} {'distance':>9} {'maximum':>8} {'clock':>6} {'refused':>8}  worst r/d/m")
for (name, interval), c in sorted(cells.items()):
    tallied = c["seeds"] - c["refused"]
    allowed = tallied // 100
    bad = (c["riding"] > allowed or c["distance"] > allowed or c["maximum"] > allowed or c["rtwice"] or c["dtwice"]
           or (name.endswith("with faults") and c["clock"] > 0))
    failing += bool(bad)
    print(f"{name:38} {interval:>3} {c['seeds']:>6} {c['riding']:>7} {c['distance']:>9} {c['maximum']:>8} "
          f"{c['clock']:>6} {c['refused']:>8}  {c['rworst']:.2f}/{c['dworst']:.2f}/{c['mworst']:.2f}"
          + ("  OFF" if bad else ""))
for place, count in sorted(failures.items()):
    print(f"{count:6} failures at {place}")
print(f"{len(cells)} cells, {failing} beyond 1 % of their seeds or twice the bound; logs in {sys.argv[1]}")
EOF
