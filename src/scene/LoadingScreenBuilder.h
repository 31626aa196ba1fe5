#pragma once

#include "engine/Scene.h"

class LoadingPanel;

namespace loading_screen_builder {

// The loading screen: a full-screen background, the caption and a row of six circles.
LoadingPanel* build(eng::Scene& scene, eng::GameObject* canvas);

}  // namespace loading_screen_builder
