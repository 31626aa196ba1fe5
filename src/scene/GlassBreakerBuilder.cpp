#include "scene/GlassBreakerBuilder.h"

#include <vector>

#include "engine/MeshRenderer.h"
#include "engine/render/MeshNames.h"
#include "rings/FragmentPool.h"
#include "rings/GlassBreaker.h"
#include "rings/MeshFracture.h"
#include "scene/RoadGeometry.h"

namespace {

// Height of the line of fire above the rings' axis: the shards stand where the struck part
// was.
constexpr float kPartHeight = 1.1f;

// A shard set: a columns x rows grid of shards covering one glass part, about 0.6 wide and
// 0.4 high. The two sets are cut differently so consecutive bursts do not look the same.
eng::GameObject* shardSet(eng::Scene& scene, const char* name, eng::GameObject* parent, int columns,
                          int rows, const eng::MaterialPtr& glass,
                          std::vector<eng::MeshRenderer*>& shards) {
    eng::GameObject* set = scene.createObject(name, parent);
    set->setLocalPosition({0.0f, kPartHeight, 0.0f});
    const float w = 0.6f / static_cast<float>(columns);
    const float h = 0.4f / static_cast<float>(rows);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            eng::GameObject* shard = scene.createObject(
                std::string(name) + "_shard" + std::to_string(row * columns + col), set);
            shard->setLocalPosition({-0.3f + w * (static_cast<float>(col) + 0.5f),
                                     -0.2f + h * (static_cast<float>(row) + 0.5f), 0.0f});
            shard->setLocalScale({w, h, 0.08f});
            // Every other shard leans a little, so the cracks do not run straight.
            shard->setLocalEulerAngles({0.0f, 0.0f, (row + col) % 2 == 0 ? 12.0f : -9.0f});
            auto* r = shard->addComponent<eng::MeshRenderer>();
            r->mesh = eng::mesh_names::kGlassShard;
            r->material = glass;
            shards.push_back(r);
        }
    }
    set->setActive(false);
    return set;
}

}  // namespace

namespace glass_breaker_builder {

Built build(eng::Scene& scene, eng::GameObject* parent) {
    Built out;
    const eng::MaterialPtr glass =
        eng::makeMaterial("shardGlass", {0.8f, 0.9f, 1.0f, 0.6f}, "glass");

    eng::GameObject* burst = scene.createObject("fractureEffect", parent);
    out.fracture = burst->addComponent<MeshFracture>();
    out.fracture->radius = 1.0f;
    // Far down the road, where nothing is yet; one physics step, before the first frame.
    if (FragmentPool* pool = out.fracture->pool())
        pool->warmUp({0.0f, road_geometry::kRoadTopY,
                      road_geometry::kRoadStartZ + road_geometry::kRoadLength - 30.0f});

    eng::GameObject* go = scene.createObject("GlassBreaker", parent);
    out.glassBreaker = go->addComponent<GlassBreaker>();
    // The sets hand their shards to the fracture, which breaks only those.
    out.glassBreaker->part1 = shardSet(scene, "part1", go, 3, 2, glass, out.fracture->shards);
    out.glassBreaker->part2 = shardSet(scene, "part2", go, 4, 2, glass, out.fracture->shards);
    out.glassBreaker->initialPos1 = out.glassBreaker->part1->localPosition();
    out.glassBreaker->initialPos2 = out.glassBreaker->part2->localPosition();
    go->setActive(false);
    return out;
}

}  // namespace glass_breaker_builder
