#pragma once

#include "engine/Scene.h"
#include "scene/HudBuilder.h"

struct ThemeContent;
class ColorManager;
class SettingsManager;

// The developer tuning panel as the scene holds it with --tuning: the panel, its canvas
// and tab pages (drawn by the panel's view, hidden until opened), the custom theme's four
// materials and the user-interface objects its display switch hides.
namespace tuning_builder {

// `themes` may be null: the custom materials then start from plain colours.
// The HUD's captions go to `colors`' list of objects that the panel hides and shows.
SettingsManager* build(eng::Scene& scene, eng::GameObject* managers, const ThemeContent* themes,
                       ColorManager* colors, const hud_builder::Hud& hud);

}  // namespace tuning_builder
