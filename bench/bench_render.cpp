// Cost of building and submitting one frame to GL (the driver's own work is left out: each
// frame is finished outside the timed part), the draw calls it takes, and the operator-new
// allocations per frame while drawing (ours and those of the driver's C++ parts; the
// driver's mallocs are not counted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include "AllocationCounter.h"
#include "BenchGame.h"
#include "SampleScene.h"
#include "engine/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "looks/ColorManager.h"
#include "player/Player.h"
#include "rings/FragmentPool.h"
#include "rings/MeshFracture.h"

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

constexpr float kDt = BenchGame::kDt;

// Under callgrind (run with --collect-atstart=no, as bench/render_cost.py does), the
// renderer's instructions are counted over kCountedFrames steady frames, after the first
// frames have made meshes, programs and glyphs; bench/render_cost.py splits them into the
// game's own code and the GL driver's.
constexpr int kWarmFrames = 10;
constexpr int kCountedFrames = 50;
void countFrames(benchmark::State& state, eng::Scene& scene,
                 const std::function<void()>& beforeStep) {
    Gl& g = gl();
    for (int i = 0; i < kWarmFrames + kCountedFrames; ++i) {
        if (beforeStep)
            beforeStep();
        scene.input().beginFrame();
        scene.step(kDt);
        eng::Log::clearMemory();
        if (i >= kWarmFrames)
            CALLGRIND_TOGGLE_COLLECT;
        g.renderer.render(scene, g.window.drawableWidth(), g.window.drawableHeight());
        if (i >= kWarmFrames)
            CALLGRIND_TOGGLE_COLLECT;
        glFinish();
    }
    state.counters["counted_frames"] = kCountedFrames;
}

// `beforeStep` keeps a situation going from frame to frame (it is not timed).
void renderFrames(benchmark::State& state, eng::Scene& scene,
                  const std::function<void()>& beforeStep = {}) {
    Gl& g = gl();
    if (RUNNING_ON_VALGRIND)
        countFrames(state, scene, beforeStep);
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

// The game's scene past the loading screen: the first level is placed and the HUD shows.
void BM_RenderGameScene(benchmark::State& state) {
    if (!gl().ok) {
        state.SkipWithError(("no GL context: " + gl().error).c_str());
        return;
    }
    BenchGame game;
    if (!game.build()) {
        state.SkipWithError("content does not load");
        return;
    }
    for (int i = 0; i < 300; ++i)
        game.frame();
    renderFrames(state, *game.scene);
}
BENCHMARK(BM_RenderGameScene)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The GL context, the game and its steady play for a benchmark; false (the benchmark skipped
// with the reason) when one of them cannot be had.
bool startSteadyPlay(benchmark::State& state, BenchGame& game, SteadyPlay& play) {
    if (!gl().ok) {
        state.SkipWithError(("no GL context: " + gl().error).c_str());
        return false;
    }
    if (!game.build()) {
        state.SkipWithError("content does not load");
        return false;
    }
    if (const std::string error = play.start(game); !error.empty()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// Steady play as the headless frame benchmark has it (see SteadyPlay).
void BM_RenderSteadyPlay(benchmark::State& state) {
    BenchGame game;
    SteadyPlay play;
    if (!startSteadyPlay(state, game, play))
        return;
    renderFrames(state, *game.scene, [&play] { play.recycle(); });
}
BENCHMARK(BM_RenderSteadyPlay)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Steady play with every glass fragment of the pool in sight at once, of both inner glasses:
// they draw in a few instanced calls, not one each.
void BM_RenderFragmentPoolFull(benchmark::State& state) {
    BenchGame game;
    SteadyPlay play;
    if (!startSteadyPlay(state, game, play))
        return;
    FragmentPool* pool = MeshFracture::instance ? MeshFracture::instance->pool() : nullptr;
    if (!pool || !ColorManager::instance || !Player::instance) {
        state.SkipWithError("no fragment pool in the scene");
        return;
    }
    eng::MaterialPtr glass[2] = {ColorManager::instance->getIcMaterial(),
                                 ColorManager::instance->getIc2Material()};
    // Outside a normal level's theme the inner glasses may be unset: stand-ins of the same kind.
    for (eng::MaterialPtr& m : glass) {
        if (!m)
            m = eng::makeMaterial("benchGlass", {0.6f, 0.85f, 1.0f, 0.6f}, "glass");
    }
    const std::string mesh = "glassShard";
    int launched = 0;
    // Long-lived fragments over the road ahead of the character; those that fall past its
    // sides are made again.
    auto fill = [&] {
        const float z = Player::instance->gameObject()->position().z + 3.0f;
        while (pool->liveCount() < pool->size()) {
            FragmentPool::Launch l;
            const float a = static_cast<float>(launched % 24) / 24.0f;
            l.position = {(a - 0.5f) * 0.6f, 0.4f + static_cast<float>(launched % 7) * 0.15f,
                          z + static_cast<float>(launched % 11) * 0.25f};
            l.scale = {0.6f, 0.5f, 0.3f};
            l.meshHalfExtents = MeshFracture::instance->shardHalfExtents;
            l.spinAxis = {1.0f, 0.5f, 0.2f};
            l.spinDegreesPerSecond = 200.0f;
            l.life = 1000.0f;
            l.mesh = &mesh;
            l.material = glass[launched % 2];
            pool->launch(l);
            ++launched;
        }
    };
    renderFrames(state, *game.scene, [&] {
        play.recycle();
        fill();
    });
    state.counters["live_fragments"] = pool->liveCount();
}
BENCHMARK(BM_RenderFragmentPoolFull)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
