#include "scene/DressingBuilder.h"

#include <string>

#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "looks/RoadControlForControl.h"
#include "looks/SetGradientColors.h"
#include "looks/ShaderLightingData.h"
#include "looks/WireframeCam.h"
#include "scene/RoadGeometry.h"

namespace dressing_builder {

namespace {

// The start gate stands on the road's kerbs a little ahead of the character, so the first
// view of a level frames the way into the first ring.
using road_geometry::kRoadTopY;
constexpr float kGateZ = 1.9f;
constexpr float kGateHalfWidth = 0.31f;
constexpr float kPostRadius = 0.05f;
constexpr float kPostHeight = 0.32f;
constexpr float kFootingRadius = 0.075f;
constexpr float kFootingHeight = 0.035f;

// Road pieces an endless mode would lay on after the level road (which starts 14 behind the
// character and is 160 long); the level mode never shows them.
constexpr int kEndlessPieces = 3;
constexpr float kEndlessStartZ = 146.0f;
constexpr float kEndlessPieceLength = 40.0f;
using road_geometry::kRoadWidth;

eng::GameObject* cylinder(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                          eng::Vec3 position, float radius, float height,
                          const eng::MaterialPtr& material) {
    eng::GameObject* o = scene.createObject(name, parent);
    o->setLocalPosition(position);
    // The unit cylinder is 1 across and 2 high.
    o->setLocalScale({radius * 2.0f, height * 0.5f, radius * 2.0f});
    auto* renderer = o->addComponent<eng::MeshRenderer>();
    renderer->mesh = "cylinder";
    renderer->material = material;
    return o;
}

void buildStartGate(eng::Scene& scene, Dressing& out) {
    eng::GameObject* gate = scene.createObject("StartGate");
    gate->setPosition({0.0f, kRoadTopY, kGateZ});
    // A soft white to lilac that sits with the pastel road; the posts repaint their own copy.
    auto material = eng::makeMaterial("startGate", {1.0f, 1.0f, 1.0f, 1.0f}, "gradient");
    material->colors["_GradientTopColor"] = {1.0f, 1.0f, 1.0f, 1.0f};
    material->colors["_GradientBottomColor"] = {0.84f, 0.82f, 0.95f, 1.0f};
    for (const float side : {-1.0f, 1.0f}) {
        const std::string suffix = side < 0.0f ? "Left" : "Right";
        const float x = side * kGateHalfWidth;
        eng::GameObject* footing =
            cylinder(scene, "GateFooting" + suffix, gate, {x, kFootingHeight * 0.5f, 0.0f},
                     kFootingRadius, kFootingHeight, material);
        out.gateFootings.push_back(footing);
        eng::GameObject* post = cylinder(scene, "GatePost" + suffix, gate,
                                         {x, kFootingHeight + kPostHeight * 0.5f, 0.0f},
                                         kPostRadius, kPostHeight, material);
        out.gatePosts.push_back(post->addComponent<SetGradientColors>());
    }
}

void placeRoadSwitch(eng::Scene& scene, eng::GameObject* road, Dressing& out) {
    RoadSequences sequences;
    sequences.roadsForLevels.push_back(road);
    const auto* roadRenderer = road->getComponent<eng::MeshRenderer>();
    eng::GameObject* holder = scene.createObject("RoadsForEndless");
    for (int i = 0; i < kEndlessPieces; ++i) {
        eng::GameObject* piece = scene.createObject("EndlessRoad" + std::to_string(i), holder);
        piece->setPosition({road->position().x, road->position().y,
                            kEndlessStartZ + static_cast<float>(i) * kEndlessPieceLength});
        piece->setLocalScale({kRoadWidth, 1.0f, kEndlessPieceLength});
        auto* renderer = piece->addComponent<eng::MeshRenderer>();
        renderer->mesh = "road";
        if (roadRenderer)
            renderer->material = roadRenderer->material;
        sequences.roadsForEndless.push_back(piece);
    }
    out.roads = road->addComponent<RoadControlForControl>();
    out.roads->roadsSequences.push_back(std::move(sequences));
}

}  // namespace

Dressing build(eng::Scene& scene, eng::GameObject* managers, eng::GameObject* road) {
    Dressing out;
    out.lighting =
        scene.createObject("ShaderLightingData", managers)->addComponent<ShaderLightingData>();
    // A soft lavender on the sides turned from the light, and a gently wrapped light, so the
    // pastel scene keeps its shapes without hard black shadows.
    out.lighting->shadowColor = {0.8f, 0.76f, 0.94f, 1.0f};
    out.lighting->lightmapOpacity = 1.0f;
    out.lighting->shadowFalloff = 0.3f;

    buildStartGate(scene, out);
    if (road)
        placeRoadSwitch(scene, road, out);

    // A developer's look at the meshes: switch this on to see the main camera's view as
    // wireframe. It stays off, so the game draws solid.
    if (eng::GameObject* camera = scene.find("Main Camera")) {
        out.wireframe = camera->addComponent<WireframeCam>();
        out.wireframe->setEnabled(false);
    }
    return out;
}

}  // namespace dressing_builder
