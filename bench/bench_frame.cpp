// The headless frame in steady play, and the heap allocations it makes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/ui/PointerDownArea.h"
#include "levels/ContentLoader.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "player/Player.h"
#include "scene/GameScene.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Game {
    LevelContent content;
    std::unique_ptr<eng::Scene> scene;
    GameScene game;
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
        scene->step(kDt);
        eng::Log::clearMemory();
    }
    int ballsInFlight() const {
        return BallPool::instance ? static_cast<int>(BallPool::instance->activeBallList.size()) : 0;
    }
};

// Steady play: in play on a turning ring, twelve balls in flight, tweens running. The balls
// fly in from far down the road and go back there before they reach the stage, so every
// frame does the same work.
void BM_SteadyPlayFrame(benchmark::State& state) {
    Game g;
    if (!g.build()) {
        state.SkipWithError("content does not load");
        return;
    }
    // Start-up, loading, camera intro and the first fan-out.
    while (GameManager::instance->gameState != GameState::READY_FOR_SHOOT &&
           g.scene->clock().time() < 20.0)
        g.frame();
    if (auto* start = g.scene->find("DragToStart")) {
        if (auto* area = start->getComponent<eng::PointerDownArea>())
            area->pointerDown();
    }
    if (GameManager::instance->gameState != GameState::INGAME) {
        state.SkipWithError("play did not start");
        return;
    }
    const float playerZ = Player::instance->gameObject()->position().z;
    constexpr int kBalls = 12;
    std::vector<Ball*> balls;
    for (int i = 0; i < kBalls; ++i) {
        Ball* b = BallPool::instance->getABall();
        b->gameObject()->setPosition({0.0f, 1.0f, playerZ - 10.0f - 5.0f * static_cast<float>(i)});
        balls.push_back(b);
    }
    auto recycle = [&] {
        for (Ball* b : balls) {
            const eng::Vec3 p = b->gameObject()->position();
            if (p.z > playerZ - 1.0f)
                b->gameObject()->setPosition({p.x, p.y, p.z - 60.0f});
        }
    };
    for (int i = 0; i < 60; ++i) {
        recycle();
        g.frame();
    }

    long long frames = 0;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recycle();
        state.ResumeTiming();
        const long long before = allocationCount();
        g.frame();
        allocations += allocationCount() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
    state.counters["balls_in_flight"] = benchmark::Counter(g.ballsInFlight());
}
BENCHMARK(BM_SteadyPlayFrame);

}  // namespace

BENCHMARK_MAIN();
