#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"

struct RoadSequences {
    std::vector<eng::GameObject*> roadsForLevels;
    std::vector<eng::GameObject*> roadsForEndless;  // hidden when the scene starts
};

// Hides the road pieces meant for an endless mode, unless the scene is in development mode.
class RoadControlForControl : public eng::Component {
  public:
    std::vector<RoadSequences> roadsSequences;
    bool developmentMode = false;

  protected:
    void start() override;
};
