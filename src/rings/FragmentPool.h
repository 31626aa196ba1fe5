#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"

namespace eng {
class MeshRenderer;
}

// Flying glass fragments, made once and reused: a launched fragment flies, falls onto the road,
// fades and goes back to the pool. Its own material is a copy of the struck glass, so fading
// one fragment leaves the shared material alone. When every fragment is in the air the oldest
// one is taken again; the pool never grows.
class FragmentPool : public eng::Component {
  public:
    static constexpr int kDefaultSize = 192;

    float gravity = -9.81f;
    // The road under the shots: a top at this height across this half width; what flies
    // past its sides falls on.
    float groundHeight = 1.0f;
    float groundHalfWidth = 0.5f;
    // The last part of a fragment's life in which it fades and shrinks away.
    float fadeSeconds = 0.5f;

    struct Launch {
        eng::Vec3 position{0.0f};
        eng::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        eng::Vec3 scale{1.0f};
        eng::Vec3 velocity{0.0f};
        eng::Vec3 spinAxis{0.0f, 0.0f, 1.0f};
        float spinDegreesPerSecond = 0.0f;
        float life = 1.5f;
        const std::string* mesh = nullptr;
        eng::MaterialPtr material;
    };

    // Makes `count` hidden fragments under this object; later calls do nothing.
    void prepare(int count);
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
        eng::MaterialPtr material;  // the fragment's own copy
        eng::Vec3 velocity{0.0f};
        eng::Vec3 spinAxis{0.0f, 0.0f, 1.0f};
        eng::Vec3 scale{1.0f};
        float spin = 0.0f;
        float age = 0.0f;
        float life = 0.0f;
        float alpha = 1.0f;
        float opacity = 1.0f;
        bool live = false;
        bool resting = false;
        std::uint64_t launchedAt = 0;  // launch order, for taking the oldest again
    };

    Fragment* freeFragment();
    void putAway(Fragment& f);
    void fly(Fragment& f, float dt);

    std::vector<Fragment> fragments_;
    std::uint64_t launches_ = 0;
};
