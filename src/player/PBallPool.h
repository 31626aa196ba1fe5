#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"

// placeholder: built with Bouncing-ball pool
class PBallPool : public eng::Component {
  public:
    static inline PBallPool* instance = nullptr;

    eng::Template ballPrefab;
    std::vector<eng::Template> ballPrefabs;

    void ChangeSelectedSkin(int index);

  protected:
    void awake() override;
    void onDestroy() override;
};
