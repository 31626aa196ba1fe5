#pragma once

#include "engine/Scene.h"

namespace render_sample {

// A stage as the game shows it, for looking at the drawing and timing it: background
// gradient, road, a ball, a ring of glass parts inside a ring of obstacles, confetti and a
// caption. Glass sits straight ahead of the camera at the screen's centre.
struct Sample {
    eng::GameObject* camera = nullptr;
    eng::GameObject* innerRing = nullptr;
    eng::GameObject* outerRing = nullptr;
};

Sample build(eng::Scene& scene);

}  // namespace render_sample
