#pragma once

#include "engine/Scene.h"

class GlassBreaker;
class MeshFracture;

namespace glass_breaker_builder {

struct Built {
    GlassBreaker* glassBreaker = nullptr;
    MeshFracture* fracture = nullptr;
};

// The glass breaker with its two shard sets, and the mesh-fracture effect's burst object.
Built build(eng::Scene& scene, eng::GameObject* parent);

}  // namespace glass_breaker_builder
