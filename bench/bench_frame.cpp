// The headless frame in steady play, and the heap allocations it makes.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "player/BallPool.h"

namespace {

int ballsInFlight() {
    return BallPool::instance ? static_cast<int>(BallPool::instance->activeBallList.size()) : 0;
}

// Steady play (see SteadyPlay), tweens running.
void BM_SteadyPlayFrame(benchmark::State& state) {
    BenchGame g;
    if (!g.build()) {
        state.SkipWithError("content does not load");
        return;
    }
    SteadyPlay play;
    if (const std::string error = play.start(g); !error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }

    long long frames = 0;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        play.recycle();
        state.ResumeTiming();
        const long long before = allocationCount();
        g.frame();
        allocations += allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["balls_in_flight"] = benchmark::Counter(ballsInFlight());
}
BENCHMARK(BM_SteadyPlayFrame);

}  // namespace

BENCHMARK_MAIN();
