/*
 * Builds the tuning panel's object tree and hands the pieces to its SettingsManager component. The
 * canvas and its pages are made first and left inactive, then four editable materials are made
 * from the first theme or from plain colours. Last, the HUD captions join the colour manager's
 * list.
 */
#include "scene/TuningBuilder.h"

#include <memory>

#include "engine/ui/Text.h"
#include "looks/ColorManager.h"
#include "looks/ThemeRecords.h"
#include "tuning/SettingsManager.h"

namespace tuning_builder {

namespace {

// A copy of a theme material under its own name, so editing it leaves the theme alone.
eng::MaterialPtr customCopy(const eng::MaterialPtr& from, const char* name,
                            const eng::Color& fallback) {
    // The copy is a new Material object, so a change to its own colour or name does not reach the
    // theme's; without a source, a plain one is made in the fallback colour.
    auto m = from ? std::make_shared<eng::Material>(*from) : eng::makeMaterial("", fallback);
    m->name = name;
    // A copy keeps the fill colour it came with; only a plain material is given one here.
    if (!from)
        m->colors["_FillColor"] = fallback;
    return m;
}

eng::GameObject* page(eng::Scene& scene, const char* name, eng::GameObject* parent) {
    eng::GameObject* o = scene.createObject(name, parent);
    o->setActive(false);
    return o;
}

}  // namespace

SettingsManager* build(eng::Scene& scene, eng::GameObject* managers, const ThemeContent* themes,
                       ColorManager* colors, const hud_builder::Hud& hud) {
    eng::GameObject* root = scene.createObject("SettingsManager", managers);
    auto* panel = root->addComponent<SettingsManager>();
    eng::GameObject* canvas = scene.createObject("SettingsCanvas", root);
    panel->settingsCanvas = canvas;
    panel->colorPanel = page(scene, "ColorPanel", canvas);
    panel->cameraPanel = page(scene, "CameraPanel", canvas);
    panel->cameraInnerPanel = page(scene, "CameraInnerPanel", panel->cameraPanel);
    panel->generalPanel = page(scene, "GeneralPanel", canvas);
    panel->general2Panel = page(scene, "General2Panel", canvas);
    canvas->setActive(false);

    // Null when there are no themes or the list is empty. Each custom material then takes its own
    // fallback colour, as does one whose theme material is null.
    const NormalLevelThemeMeta* theme = themes && !themes->normalLevelThemeMetaList.empty()
                                            ? &themes->normalLevelThemeMetaList[0]
                                            : nullptr;
    panel->customIcMaterial =
        customCopy(theme ? theme->ic1Material : nullptr, "custom ic", {0.35f, 0.8f, 1.0f, 0.8f});
    panel->customIc2Material =
        customCopy(theme ? theme->ic2Material : nullptr, "custom ic2", {0.6f, 0.5f, 1.0f, 0.8f});
    panel->customDisMaterial = customCopy(theme ? theme->obstacleMaterial : nullptr, "custom dis",
                                          {0.95f, 0.25f, 0.35f, 1.0f});
    panel->customOrtaMaterial =
        customCopy(theme ? theme->roadMaterial : nullptr, "custom orta", {0.9f, 0.9f, 0.95f, 1.0f});

    if (colors) {
        // A caption the HUD lacks is null and stays out of the list.
        for (eng::Text* t : {hud.levelText, hud.scoreText, hud.bestScoreText}) {
            if (t)
                colors->uiObjectListToBeOpenAndClose.push_back(t->gameObject());
        }
    }
    return panel;
}

}  // namespace tuning_builder
