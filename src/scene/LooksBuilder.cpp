#include "scene/LooksBuilder.h"

#include "engine/MeshRenderer.h"
#include "looks/ColorManager.h"
#include "looks/ThemeRecords.h"

namespace looks_builder {

namespace {

// A soft evening sky until the first level sets its own.
constexpr eng::Color kSkyTop{0.42f, 0.55f, 0.93f, 1.0f};
constexpr eng::Color kSkyBottom{0.98f, 0.76f, 0.78f, 1.0f};

// The road passes through the rings' holes, under the line of fire.
constexpr float kRoadTopY = 0.52f;
constexpr float kRoadWidth = 0.72f;
constexpr float kRoadStartZ = -14.0f;
constexpr float kRoadLength = 160.0f;

eng::MaterialPtr makeBackgroundMaterial() {
    auto m = eng::makeMaterial("background", {1.0f, 1.0f, 1.0f, 1.0f}, "background");
    m->setFloat(ColorManager::kTopLine, 1920.0f);
    m->setFloat(ColorManager::kBottomLine, 0.0f);
    m->colors[ColorManager::kGradientTopColor] = kSkyTop;
    m->colors[ColorManager::kGradientBottomColor] = kSkyBottom;
    return m;
}

}  // namespace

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

    // The road: a flat slab along +z whose top is where the character's feet stand; it runs
    // from behind the camera through the middle of every ring to the far fog.
    out.road = scene.createObject("midCyclinder");
    out.road->setPosition({0.0f, kRoadTopY, kRoadStartZ});
    out.road->setLocalScale({kRoadWidth, 1.0f, kRoadLength});
    auto* roadRenderer = out.road->addComponent<eng::MeshRenderer>();
    roadRenderer->mesh = "road";
    if (!cm->normalLevelThemeMetaList.empty())
        roadRenderer->material = cm->normalLevelThemeMetaList.front().roadMaterial;
    cm->midCyclinder = out.road;
    return out;
}

}  // namespace looks_builder
