#pragma once

#include "engine/Scene.h"

class LoadingPanel;

namespace loading_screen_builder {

// The loading screen: a full-screen background with the title, the caption and a row of six
// stars walking one at a time.
LoadingPanel* build(eng::Scene& scene, eng::GameObject* canvas);

}  // namespace loading_screen_builder
