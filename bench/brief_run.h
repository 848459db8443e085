#pragma once
// The test run runs every benchmark once (tools/check_benchmarks.py sets
// TRAILVEX_BENCH_BRIEF): the iterations and repetitions a benchmark counts
// itself shrink to one there.

#include <cstdlib>

inline int BenchRuns(int runs) { return std::getenv("TRAILVEX_BENCH_BRIEF") ? 1 : runs; }
