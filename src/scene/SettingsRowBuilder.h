#pragma once

#include "engine/Scene.h"

class SettingsPanel;

// The settings button with its fold-out sound and vibration buttons, and the sound and
// vibration managers they drive.
namespace settings_row_builder {

SettingsPanel* build(eng::Scene& scene, eng::GameObject* canvas, eng::GameObject* managers);

}  // namespace settings_row_builder
