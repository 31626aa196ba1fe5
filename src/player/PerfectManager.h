#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

// Perfect-mode meter. Charging and the two modes come with the play loop.
class PerfectManager : public eng::Component {
  public:
    static inline PerfectManager* instance = nullptr;

    eng::GameObject* powerOnGUIShowingTransform = nullptr;

    void reset();
    bool canPlayerBeKilled() const { return true; }
    // placeholder: built with Perfect mode
    bool isShooting = false;
    // placeholder: built with Perfect mode
    bool canPlayerShoot();

  protected:
    void awake() override;
    void onDestroy() override;
};
