// Cost of building and submitting one frame to GL (the driver's own work is left out: each
// frame is finished outside the timed part), the draw calls it takes, and the operator-new
// allocations per frame while drawing (ours and those of the driver's C++ parts; the
// driver's mallocs are not counted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "SampleScene.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"
#include "engine/ui/PointerDownArea.h"
#include "engine/window/Window.h"
#include "levels/ContentLoader.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "player/Player.h"
#include "scene/GameScene.h"

namespace {

struct Gl {
    eng::Window window;
    eng::Renderer renderer;
    std::string error;
    bool ok = false;

    Gl() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ok = window.open("bench", 540, 960, error) && renderer.init(error);
    }
};

Gl& gl() {
    static Gl instance;
    return instance;
}

constexpr float kDt = 1.0f / 60.0f;

// `beforeStep` keeps a situation going from frame to frame (it is not timed).
void renderFrames(benchmark::State& state, eng::Scene& scene,
                  const std::function<void()>& beforeStep = {}) {
    Gl& g = gl();
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        if (beforeStep)
            beforeStep();
        scene.input().beginFrame();
        scene.step(kDt);
        eng::Log::clearMemory();
        const long long before = allocationCount();
        const auto start = std::chrono::steady_clock::now();
        g.renderer.render(scene, g.window.drawableWidth(), g.window.drawableHeight());
        const auto end = std::chrono::steady_clock::now();
        // The first frames make meshes, glyphs and buffers; count the steady ones.
        if (++frames > 10)
            allocations += allocationCount() - before;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        glFinish();
    }
    state.counters["draw_calls"] = g.renderer.stats().drawCalls;
    state.counters["meshes"] = g.renderer.stats().meshes;
    state.counters["allocs_per_frame"] =
        frames > 10 ? static_cast<double>(allocations) / static_cast<double>(frames - 10) : 0.0;
}

void BM_RenderSampleStage(benchmark::State& state) {
    if (!gl().ok) {
        state.SkipWithError(("no GL context: " + gl().error).c_str());
        return;
    }
    eng::Scene scene;
    render_sample::build(scene);
    renderFrames(state, scene);
}
BENCHMARK(BM_RenderSampleStage)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The game's scene built headless on the shipped content.
struct Game {
    LevelContent content;
    eng::Scene scene;

    bool build() {
        eng::Log::setEchoToStderr(false);
        LoadResult loaded = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        if (!loaded.ok())
            return false;
        content = std::move(*loaded.content);
        eng::Store::setShared(std::make_unique<eng::Store>());
        eng::Random::seed(3);
        SceneConfig config;
        config.content = &content;
        buildGameScene(scene, config);
        return true;
    }
};

void BM_RenderGameScene(benchmark::State& state) {
    if (!gl().ok) {
        state.SkipWithError(("no GL context: " + gl().error).c_str());
        return;
    }
    Game game;
    if (!game.build()) {
        state.SkipWithError("content does not load");
        return;
    }
    // Past the loading screen: the first level is placed and the HUD shows.
    for (int i = 0; i < 300; ++i)
        game.scene.step(kDt);
    renderFrames(state, game.scene);
}
BENCHMARK(BM_RenderGameScene)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Steady play as the headless frame benchmark has it: in play on a turning ring, twelve balls
// in flight that go back down the road before they reach the stage.
void BM_RenderSteadyPlay(benchmark::State& state) {
    if (!gl().ok) {
        state.SkipWithError(("no GL context: " + gl().error).c_str());
        return;
    }
    Game game;
    if (!game.build()) {
        state.SkipWithError("content does not load");
        return;
    }
    eng::Scene& scene = game.scene;
    while (GameManager::instance->gameState != GameState::READY_FOR_SHOOT &&
           scene.clock().time() < 20.0)
        scene.step(kDt);
    if (auto* start = scene.find("DragToStart")) {
        if (auto* area = start->getComponent<eng::PointerDownArea>())
            area->pointerDown();
    }
    if (GameManager::instance->gameState != GameState::INGAME) {
        state.SkipWithError("play did not start");
        return;
    }
    const float playerZ = Player::instance->gameObject()->position().z;
    std::vector<Ball*> balls;
    for (int i = 0; i < 12; ++i) {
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
        scene.step(kDt);
    }
    renderFrames(state, scene, recycle);
}
BENCHMARK(BM_RenderSteadyPlay)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
