#pragma once

#include "engine/Scene.h"

class PausePanel;

// The pause overlay over everything else: the game dimmed behind a card with the caption and
// the resume button ("PauseResumeButton"), and the component that shows it.
namespace pause_panel_builder {

PausePanel* build(eng::Scene& scene, eng::GameObject* canvas);

}  // namespace pause_panel_builder
