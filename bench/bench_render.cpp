// Cost of building and submitting one frame to GL (the driver's own work is left out: each
// frame is finished outside the timed part), the draw calls it takes, and the operator-new
// allocations per frame while drawing (ours and those of the driver's C++ parts; the
// driver's mallocs are not counted).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "AllocationCounter.h"
#include "SampleScene.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "engine/render/Gl.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "levels/ContentLoader.h"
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

void renderFrames(benchmark::State& state, eng::Scene& scene) {
    Gl& g = gl();
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        scene.step(1.0f / 60.0f);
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

void BM_RenderGameScene(benchmark::State& state) {
    if (!gl().ok) {
        state.SkipWithError(("no GL context: " + gl().error).c_str());
        return;
    }
    eng::Log::setEchoToStderr(false);
    LoadResult loaded = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    if (!loaded.ok()) {
        state.SkipWithError("content does not load");
        return;
    }
    eng::Store::setShared(std::make_unique<eng::Store>());
    SceneConfig config;
    config.content = &*loaded.content;
    eng::Scene scene;
    buildGameScene(scene, config);
    // Past the loading screen: the first level is placed and the HUD shows.
    for (int i = 0; i < 300; ++i)
        scene.step(1.0f / 60.0f);
    renderFrames(state, scene);
}
BENCHMARK(BM_RenderGameScene)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
