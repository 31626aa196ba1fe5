#pragma once

#include "engine/Component.h"

namespace eng {
class ParticleSystem;
}

// Keeps frost sparkling round the stopped obstacle ring from the moment the freeze lands there
// until the mode ends, thaw included; the last sparkles fade out after it.
class FreezeFrost : public eng::Component {
  public:
    eng::ParticleSystem* frost = nullptr;

  protected:
    void update() override;

  private:
    bool inFlight_ = false;
};
