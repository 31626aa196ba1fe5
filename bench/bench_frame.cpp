// The headless frame in steady play and in real play, and the heap allocations they make.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "engine/Log.h"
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

// A fresh folder for the run's SQLite store, removed afterwards.
struct TempStore {
    std::filesystem::path dir;
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ringshot-bench-XXXXXX");
        if (char* made = mkdtemp(pattern.data()))
            dir = made;
    }
    ~TempStore() {
        std::error_code ignored;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ignored);
    }
};

double percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0.0;
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at),
                     values.end());
    return values[at];
}

// Real play: the bot plays two minutes of game time from a fresh SQLite store, levels won
// and lost, glass breaking and flying, new stages built and levels loaded. Every frame after
// the first level is loaded is timed and its allocations counted.
void BM_RealPlay(benchmark::State& state) {
    constexpr double kPlaySeconds = 120.0;
    for (auto _ : state) {
        TempStore store;
        eng::Options options;
        options.headless = true;
        options.bot = true;
        options.seed = 7;
        options.seconds = kPlaySeconds;
        options.storeDir = store.dir.string();
        eng::Log::setEchoToStderr(false);
        GameApp app;
        if (store.dir.empty() ||
            app.setup(options, {"", RINGSHOT_SOURCE_CONTENT_DIR}) != GameApp::kExitOk) {
            state.SkipWithError("the game does not start");
            return;
        }
        const auto dt = static_cast<float>(options.dt);
        while (!app.finished() && GameManager::instance->gameState != GameState::READY_FOR_SHOOT) {
            app.frame(dt);
            eng::Log::clearMemory();
        }

        std::vector<double> micros;
        micros.reserve(static_cast<std::size_t>(kPlaySeconds / options.dt) + 16);
        long long allocations = 0;
        long long worstAllocations = 0;
        double total = 0.0;
        while (!app.finished()) {
            const long long before = allocationCount();
            const auto t0 = std::chrono::steady_clock::now();
            app.frame(dt);
            const auto t1 = std::chrono::steady_clock::now();
            eng::Log::clearMemory();
            const long long made = allocationCount() - before;
            allocations += made;
            worstAllocations = std::max(worstAllocations, made);
            const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
            micros.push_back(us);
            total += us;
        }
        state.SetIterationTime(total * 1e-6);

        const auto frames = static_cast<double>(micros.size());
        state.counters["frames"] = benchmark::Counter(frames);
        state.counters["median_us"] = benchmark::Counter(percentile(micros, 0.5));
        state.counters["p99_us"] = benchmark::Counter(percentile(micros, 0.99));
        state.counters["allocs_per_frame"] =
            benchmark::Counter(frames > 0 ? static_cast<double>(allocations) / frames : 0.0);
        state.counters["allocs_worst_frame"] =
            benchmark::Counter(static_cast<double>(worstAllocations));
        state.counters["levels"] =
            benchmark::Counter(static_cast<double>(app.report().value("levelsCompleted", 0)));
    }
}
BENCHMARK(BM_RealPlay)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
