#include "scene/LooksBuilder.h"

#include "engine/MeshRenderer.h"
#include "looks/ColorManager.h"
#include "looks/ThemeRecords.h"

namespace looks_builder {

namespace {

// A soft evening sky until the first level sets its own.
constexpr eng::Color kSkyTop{0.42f, 0.55f, 0.93f, 1.0f};
constexpr eng::Color kSkyBottom{0.98f, 0.76f, 0.78f, 1.0f};

eng::MaterialPtr makeBackgroundMaterial() {
    auto m = eng::makeMaterial("background", {1.0f, 1.0f, 1.0f, 1.0f}, "gradient");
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

    // A far screen-filling quad behind the stages; its shader blends the two colours
    // between the two lines (screen pixels from the bottom).
    out.background = scene.createObject("Background");
    out.background->setPosition({0.0f, 4.0f, 140.0f});
    out.background->setLocalScale({260.0f, 460.0f, 1.0f});
    auto* bgRenderer = out.background->addComponent<eng::MeshRenderer>();
    bgRenderer->mesh = "quad";
    bgRenderer->material = makeBackgroundMaterial();
    cm->backgroundMaterial = bgRenderer->material;

    // The road: a long cylinder along +z under the character, its top just below its feet.
    out.road = scene.createObject("midCyclinder");
    out.road->setPosition({0.0f, 0.5f, 45.0f});
    out.road->setLocalScale({1.0f, 1.0f, 110.0f});
    auto* roadRenderer = out.road->addComponent<eng::MeshRenderer>();
    roadRenderer->mesh = "cylinder";
    if (!cm->normalLevelThemeMetaList.empty())
        roadRenderer->material = cm->normalLevelThemeMetaList.front().roadMaterial;
    cm->midCyclinder = out.road;
    return out;
}

}  // namespace looks_builder
