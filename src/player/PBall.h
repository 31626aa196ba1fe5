#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

// placeholder: built with the bouncing balls
class PBall : public eng::Component {
  public:
    void GiveForce(const eng::Vec3& /*startPosition*/, const eng::Vec3& /*force*/,
                   float /*lifeTime*/) {}
};
