#include "scene/LooksBuilder.h"

#include "core/PhysicsLayers.h"
#include "engine/MeshRenderer.h"
#include "engine/physics/RigidBody.h"
#include "looks/ColorManager.h"
#include "looks/ThemeRecords.h"
#include "scene/RoadGeometry.h"

namespace looks_builder {

namespace {

// A soft evening sky until the first level sets its own.
constexpr eng::Color kSkyTop{0.42f, 0.55f, 0.93f, 1.0f};
constexpr eng::Color kSkyBottom{0.98f, 0.76f, 0.78f, 1.0f};

using road_geometry::kRoadLength;
using road_geometry::kRoadStartZ;
using road_geometry::kRoadTopY;
using road_geometry::kRoadWidth;

eng::MaterialPtr makeBackgroundMaterial() {
    auto m = eng::makeMaterial("background", {1.0f, 1.0f, 1.0f, 1.0f}, "background");
    m->setFloat(ColorManager::kTopLine, 1920.0f);
    m->setFloat(ColorManager::kBottomLine, 0.0f);
    m->colors[ColorManager::kGradientTopColor] = kSkyTop;
    m->colors[ColorManager::kGradientBottomColor] = kSkyBottom;
    return m;
}

}  // namespace

eng::GameObject* buildRoad(eng::Scene& scene, eng::MaterialPtr material) {
    // A flat slab along +z whose top is where the character's feet stand; it runs from
    // behind the camera through the middle of every ring to the far fog.
    eng::GameObject* road = scene.createObject("midCyclinder");
    road->setPosition({0.0f, kRoadTopY, kRoadStartZ});
    road->setLocalScale({kRoadWidth, 1.0f, kRoadLength});
    auto* renderer = road->addComponent<eng::MeshRenderer>();
    renderer->mesh = "road";
    renderer->material = std::move(material);
    // Echo balls hop on it and glass lands on it; what passes its sides falls on.
    auto* body = road->addComponent<eng::RigidBody>();
    body->shape = eng::RigidBody::Shape::Box;
    body->mass = 0.0f;
    body->halfExtents = {kRoadWidth * 0.5f, road_geometry::kColliderDepth * 0.5f,
                         kRoadLength * 0.5f};
    body->centre = {0.0f, -road_geometry::kColliderDepth * 0.5f, kRoadLength * 0.5f};
    body->layer = physics_layers::kRoad;
    body->collidesWith = physics_layers::kEchoBall | physics_layers::kGlassFragment;
    body->friction = 0.6f;
    return road;
}

Looks build(eng::Scene& scene, eng::GameObject* managers, const ThemeContent* themes) {
    Looks out;
    out.colorManager = scene.createObject("ColorManager", managers)->addComponent<ColorManager>();
    ColorManager* cm = out.colorManager;
    if (themes != nullptr) {
        cm->normalLevelThemeMetaList = themes->normalLevelThemeMetaList;
        cm->mapLevelThemeMetaList = themes->mapLevelThemeMetaList;
        cm->bonusLevelThemeMetaList = themes->bonusLevelThemeMetaList;
    }

    // The sky: drawn full screen behind everything, blending the two colours between the
    // two lines (screen pixels from the bottom).
    out.background = scene.createObject("Background");
    auto* bgRenderer = out.background->addComponent<eng::MeshRenderer>();
    bgRenderer->mesh = "quad";
    bgRenderer->material = makeBackgroundMaterial();
    cm->backgroundMaterial = bgRenderer->material;
    // Until a level sets its own sky, show the first theme's, so the scene behind the camera
    // intro already matches the level that follows it.
    if (!cm->normalLevelThemeMetaList.empty() &&
        cm->normalLevelThemeMetaList.front().backgroundMeta) {
        const BackgroundMeta& first = *cm->normalLevelThemeMetaList.front().backgroundMeta;
        eng::Material& m = *bgRenderer->material;
        m.setFloat(ColorManager::kTopLine, static_cast<float>(first.topLineY));
        m.setFloat(ColorManager::kBottomLine, static_cast<float>(first.bottomLineY));
        m.colors[ColorManager::kGradientTopColor] = first.gradientTopColor;
        m.colors[ColorManager::kGradientBottomColor] = first.gradientBottomColor;
    }

    eng::MaterialPtr roadMaterial;
    if (!cm->normalLevelThemeMetaList.empty())
        roadMaterial = cm->normalLevelThemeMetaList.front().roadMaterial;
    out.road = buildRoad(scene, roadMaterial);
    cm->midCyclinder = out.road;
    return out;
}

}  // namespace looks_builder
