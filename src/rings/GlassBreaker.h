#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"

class Ball;
class Blocks;

// The glass burst of a broken part. Rather than fracturing the ring's own part, it shows one
// of two ready-made shard sets, painted like the struck part, in front of the stage for the
// mesh-fracture effect to shatter; reset() puts both sets away whole again.
class GlassBreaker : public eng::Component {
  public:
    eng::GameObject* part1 = nullptr;  // its children are the shards
    eng::GameObject* part2 = nullptr;
    eng::Vec3 initialPos1{0.0f};
    eng::Vec3 initialPos2{0.0f};

    // Shows a shard set in front of the struck ring `blocks`; `ball` is not used.
    void startBreaking(Blocks* blocks, Ball* ball);
    void reset();

  private:
    eng::MaterialPtr shardMaterial(const Blocks& blocks) const;
    static void showSet(eng::GameObject* set, const eng::MaterialPtr& material);
};
