#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"

namespace eng {
class MeshRenderer;
class RigidBody;
}  // namespace eng

// Flying glass fragments, made once and reused: each one is a small box body in the scene's
// physics world that the burst throws; it tumbles, lands on the road (or falls past its
// sides), rests there asleep, fades and goes back to the pool. Fragments touch the road only,
// never each other. A fragment draws with the struck glass's own material and fades through
// its renderer's fade, so fragments of one material draw together. When every fragment is in
// the air the oldest one is taken again; the pool never grows.
class FragmentPool : public eng::Component {
  public:
    static constexpr int kDefaultSize = 192;
    // A fragment's body (kilograms, and its bounce and grip on the road).
    static constexpr float kMass = 0.02f;
    static constexpr float kRestitution = 0.15f;
    static constexpr float kFriction = 1.0f;
    static constexpr float kRollingFriction = 0.05f;
    static constexpr float kSpinningFriction = 0.3f;

    // The last part of a fragment's life in which it fades away (seconds).
    float fadeSeconds = 0.5f;

    struct Launch {
        eng::Vec3 position{0.0f};
        eng::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        eng::Vec3 scale{1.0f};
        // Half the size of the mesh at scale 1 (metres); the body is this times `scale`.
        eng::Vec3 meshHalfExtents{0.05f};
        eng::Vec3 velocity{0.0f};
        eng::Vec3 spinAxis{0.0f, 0.0f, 1.0f};
        float spinDegreesPerSecond = 0.0f;
        float life = 1.5f;
        const std::string* mesh = nullptr;
        eng::MaterialPtr material;
    };

    // Makes `count` hidden fragments under this object, bodies and all; later calls do nothing.
    void prepare(int count);
    // Bullet grows its contact, solver and island storage the first time as many bodies lie
    // on the ground as ever will; that must not be a burst in play. Lays every fragment on the
    // ground along +z from `start` (the top of the road, out of the way) for a step, then
    // puts them all away.
    void warmUp(const eng::Vec3& start);
    void launch(const Launch& launch);
    // Puts every fragment away at once.
    void clear();

    int size() const { return static_cast<int>(fragments_.size()); }
    int liveCount() const;
    // Whether `object` is one of the pool's fragments.
    bool owns(const eng::GameObject* object) const;

  protected:
    void update() override;

  private:
    struct Fragment {
        eng::GameObject* object = nullptr;
        eng::MeshRenderer* renderer = nullptr;
        eng::RigidBody* body = nullptr;
        float age = 0.0f;
        float life = 0.0f;
        bool live = false;
        std::uint64_t launchedAt = 0;  // launch order, for taking the oldest again
    };

    Fragment* freeFragment();
    void putAway(Fragment& f);

    std::vector<Fragment> fragments_;
    std::uint64_t launches_ = 0;
};
