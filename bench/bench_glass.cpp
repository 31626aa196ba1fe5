// Glass bursts: the cost of a burst with its fragments in the physics world, and the heap
// allocations a burst and the frames after it make once the pool is warm (zero expected).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "rings/FragmentPool.h"
#include "rings/MeshFracture.h"
#include "scene/LooksBuilder.h"

namespace {

// A road, the fracture and one shard set of eight shards, as the game has them.
struct GlassScene {
    std::unique_ptr<eng::Scene> scene = std::make_unique<eng::Scene>();
    MeshFracture* fracture = nullptr;

    GlassScene() {
        scene->createObject("PhysicsWorld")->addComponent<eng::PhysicsWorld>();
        looks_builder::buildRoad(*scene, nullptr);
        fracture = scene->createObject("fractureEffect")->addComponent<MeshFracture>();
        const eng::MaterialPtr glass[2] = {
            eng::makeMaterial("glass1", {0.8f, 0.9f, 1.0f, 0.6f}, "glass"),
            eng::makeMaterial("glass2", {1.0f, 0.8f, 0.9f, 0.6f}, "glass")};
        for (int i = 0; i < 8; ++i) {
            eng::GameObject* shard = scene->createObject("part1_shard" + std::to_string(i));
            shard->setPosition({-0.3f + 0.085f * static_cast<float>(i), 1.1f, 5.0f});
            shard->setLocalScale({0.15f, 0.2f, 0.08f});
            auto* r = shard->addComponent<eng::MeshRenderer>();
            r->mesh = "glassShard";
            r->material = glass[i % 2];
            fracture->shards.push_back(r);
        }
        fracture->gameObject()->setPosition({0.0f, 1.1f, 5.0f});
    }
};

// Four bursts a second, as steady fire breaks glass; each iteration is one burst and the
// frames up to the next one.
void BM_GlassBurst(benchmark::State& state) {
    GlassScene g;
    g.fracture->fragmentsPerPiece = static_cast<int>(state.range(0));
    constexpr float kDt = 1.0f / 60.0f;
    constexpr int kFramesPerBurst = 15;
    // Warm up: the pool goes round once, every body has met the road.
    for (int i = 0; i < 40; ++i) {
        g.fracture->explode();
        for (int f = 0; f < kFramesPerBurst; ++f)
            g.scene->step(kDt);
    }
    long long allocations = 0;
    long long bursts = 0;
    for (auto _ : state) {
        const long long before = allocationCount();
        g.fracture->explode();
        for (int f = 0; f < kFramesPerBurst; ++f)
            g.scene->step(kDt);
        allocations += allocationCount() - before;
        ++bursts;
    }
    state.counters["allocs_per_burst"] =
        bursts ? static_cast<double>(allocations) / static_cast<double>(bursts) : 0.0;
    state.counters["live_fragments"] = g.fracture->pool()->liveCount();
    int asleep = 0;
    for (const eng::GameObject* f : g.fracture->pool()->gameObject()->children()) {
        const auto* body = f->getComponent<eng::RigidBody>();
        asleep += f->activeSelf() && body && body->sleeping();
    }
    state.counters["asleep"] = asleep;
    state.counters["pool_size"] = g.fracture->pool()->size();
    state.counters["us_per_frame"] =
        benchmark::Counter(static_cast<double>(bursts * kFramesPerBurst),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The argument: fragments per shard. The game breaks each shard into one (MeshFracture's
// default, which the game keeps); three and two show what more fragments would cost.
BENCHMARK(BM_GlassBurst)->Arg(3)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
