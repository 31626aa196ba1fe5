// The headless frame in steady play, and the heap allocations it makes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/Bot.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "levels/ContentLoader.h"
#include "player/BallPool.h"
#include "scene/GameScene.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

// Every heap allocation of the process passes through here. GCC takes the malloc/free pair
// of a replaced operator new/delete for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Game {
    LevelContent content;
    std::unique_ptr<eng::Scene> scene;
    GameScene game;
    Bot bot;
    SceneConfig config;

    bool build() {
        eng::Log::setEchoToStderr(false);
        LoadResult loaded = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        if (!loaded.ok())
            return false;
        content = std::move(*loaded.content);
        eng::Store::setShared(std::make_unique<eng::Store>());
        eng::Random::seed(3);
        config.content = &content;
        scene = std::make_unique<eng::Scene>();
        game = buildGameScene(*scene, config);
        return true;
    }
    void frame() {
        eng::Input& input = scene->input();
        input.beginFrame();
        bot.feed(*scene, input, [](const std::string&) {});
        scene->step(kDt);
        eng::Log::clearMemory();
    }
    int ballsInFlight() const {
        return BallPool::instance ? static_cast<int>(BallPool::instance->activeBallList.size()) : 0;
    }
};

// Steady play: the bot holds fire on a turning ring, balls in flight, tweens running.
void BM_SteadyPlayFrame(benchmark::State& state) {
    Game g;
    if (!g.build()) {
        state.SkipWithError("content does not load");
        return;
    }
    // Start-up, loading, camera intro, the first fan-out; then play until balls are flying.
    for (int i = 0; i < 60 * 8; ++i)
        g.frame();
    long long frames = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = gAllocations.load(std::memory_order_relaxed);
        g.frame();
        allocations += gAllocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["balls_in_flight"] = benchmark::Counter(g.ballsInFlight());
}
BENCHMARK(BM_SteadyPlayFrame);

}  // namespace

BENCHMARK_MAIN();
