#pragma once
// The test run runs every benchmark once (tools/check_benchmarks.py sets
// TRAILVEX_BENCH_BRIEF): the iterations and repetitions a benchmark counts
// itself shrink to one there, and a fixture that only takes time to build
// to its small form.

#include <cstdlib>

inline bool BriefBenchRun() { return std::getenv("TRAILVEX_BENCH_BRIEF") != nullptr; }
inline int BenchRuns(int runs) { return BriefBenchRun() ? 1 : runs; }
inline int BenchSize(int size, int briefSize) { return BriefBenchRun() ? briefSize : size; }
