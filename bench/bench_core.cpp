#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "levels/ContentLoader.h"
#include "scene/GameScene.h"
#include "tuning/SettingsManager.h"

namespace {

// A persistent store in a fresh directory under the system temp dir.
std::unique_ptr<eng::Store> openBenchStore(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / "ringshot_bench" / name;
    std::filesystem::remove_all(dir);
    return eng::Store::openDirectory(dir.string());
}

void BM_StoreReadInt(benchmark::State& state) {
    auto store = openBenchStore("read_int");
    if (!store->isPersistent()) {
        state.SkipWithError("store did not open a file");
        return;
    }
    store->setInt("LEVEL", 7);
    const std::string key = "LEVEL";
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getInt(key, 1));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreWriteInt(benchmark::State& state) {
    auto store = openBenchStore("write_int");
    if (!store->isPersistent()) {
        state.SkipWithError("store did not open a file");
        return;
    }
    const std::string key = "BEST_SCORE";
    int value = 0;
    for (auto _ : state)
        store->setInt(key, ++value);
}
BENCHMARK(BM_StoreWriteInt);

// One headless frame of the game once the first level is loaded and waits for play.
void BM_SpineFrame(benchmark::State& state) {
    eng::Log::setEchoToStderr(false);
    LoadResult loaded = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    if (!loaded.ok()) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    eng::Store::setShared(std::make_unique<eng::Store>());
    eng::Random::seed(1);
    SceneConfig config;
    config.content = &*loaded.content;
    eng::Scene scene;
    buildGameScene(scene, config);
    constexpr float dt = 1.0f / 60.0f;
    for (int i = 0; i < 6 * 60; ++i)
        scene.step(dt);
    for (auto _ : state) {
        scene.input().beginFrame();
        scene.step(dt);
        // The log keeps lines in memory for tests; keep it from growing over millions of frames.
        eng::Log::clearMemory();
    }
}
BENCHMARK(BM_SpineFrame);

// The game built headless on the shipped content, past the loading screen (the start panel
// shows), with the tuning panel when asked for; null when the content does not load.
struct PilingGame {
    LevelContent content;
    std::unique_ptr<eng::Scene> scene;
    bool build(bool tuning) {
        eng::Log::setEchoToStderr(false);
        eng::Log::setKeepLines(false);
        LoadResult loaded = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        if (!loaded.ok())
            return false;
        content = std::move(*loaded.content);
        eng::Store::setShared(std::make_unique<eng::Store>());
        eng::Random::seed(1);
        SceneConfig config;
        config.content = &content;
        config.tuning = tuning;
        scene = std::make_unique<eng::Scene>();
        buildGameScene(*scene, config);
        for (int i = 0; i < 8 * 60; ++i)
            frame();
        return true;
    }
    void frame() {
        scene->input().beginFrame();
        scene->step(1.0f / 60.0f);
        eng::Log::clearMemory();
    }
    bool click(const char* name) {
        eng::GameObject* o = scene->find(name);
        eng::Button* b = o ? o->getComponent<eng::Button>() : nullptr;
        return b && b->click();
    }
};

// Many clicks in one frame, as an input script or a frantic player can send: the shop opened
// and closed N times, each close sliding the panel anew (and replacing the slide under way).
// The frame's time per click stays the same however many there are (s_per_click).
void BM_ShopClicksInOneFrame(benchmark::State& state) {
    PilingGame g;
    if (!g.build(false)) {
        state.SkipWithError("content does not load");
        return;
    }
    const auto clicks = static_cast<int>(state.range(0));
    for (auto _ : state) {
        if (!g.click("MarketButton")) {
            state.SkipWithError("the shop button is not there");
            return;
        }
        for (int i = 0; i < clicks; ++i)
            g.click("MarketCloseButton");
        g.frame();
        state.PauseTiming();
        for (int i = 0; i < 60; ++i)
            g.frame();  // the slide ends and the shop button comes back
        state.ResumeTiming();
    }
    state.counters["s_per_click"] = benchmark::Counter(
        static_cast<double>(clicks),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShopClicksInOneFrame)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Many level loads in one frame through the tuning panel (`tune loadCustomLevel` lines).
void BM_LevelLoadsInOneFrame(benchmark::State& state) {
    PilingGame g;
    if (!g.build(true) || !SettingsManager::instance) {
        state.SkipWithError("no tuning panel in the scene");
        return;
    }
    const auto loads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < loads; ++i) {
            SettingsManager::instance->customLevelInputField.text = std::to_string(1 + i % 50);
            SettingsManager::instance->loadCustomLevel();
        }
        g.frame();
        state.PauseTiming();
        for (int i = 0; i < 30; ++i)
            g.frame();
        state.ResumeTiming();
    }
    state.counters["s_per_load"] = benchmark::Counter(
        static_cast<double>(loads),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LevelLoadsInOneFrame)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
