#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"

namespace eng {
class MeshRenderer;
}
class FragmentPool;

// The mesh-fracture effect, one shared instance. Its object is the burst point: a burst
// shatters every shard mesh visible within `radius` of it into fragments that fly out from
// the point, fall on the road and fade. It keeps a record of what each burst caught.
class MeshFracture : public eng::Component {
  public:
    static inline MeshFracture* instance = nullptr;
    static constexpr std::size_t kKeptBursts = 32;

    struct Piece {
        std::string objectName;
        std::string mesh;
        eng::MaterialPtr material;
        eng::Vec3 position{0.0f};
        eng::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        eng::Vec3 scale{1.0f};
    };
    struct Burst {
        eng::Vec3 point{0.0f};
        std::vector<Piece> pieces;
    };

    float radius = 1.0f;
    // Only glass shards break; the rings and everything else stay whole.
    std::string fracturableMesh = "glassShard";
    // Each caught shard breaks into this many smaller fragments.
    int fragmentsPerPiece = 3;
    // Outward speed from the burst point, and the extra lift, in metres per second.
    float minSpeed = 1.2f;
    float maxSpeed = 2.8f;
    float lift = 2.0f;
    // Fragment size against the shard mesh at scale 1.
    float minFragmentScale = 0.4f;
    float maxFragmentScale = 0.8f;
    float minLife = 1.1f;
    float maxLife = 1.7f;

    // Shatters what is visible around the burst object now.
    void explode();

    // The latest bursts, oldest first (at most kKeptBursts), and how many there were in all.
    const std::vector<Burst>& bursts() const { return bursts_; }
    int burstCount() const { return burstCount_; }
    // The fragments in flight; made with the effect.
    FragmentPool* pool() const { return pool_; }

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    void shatter(const Piece& piece, const eng::Vec3& point);
    float rand(float lo, float hi);

    // The fragments' scatter has a generator of its own, so the look of a burst never shifts
    // the game's shared random sequence.
    std::mt19937_64 rng_{0x6c617373u};

    std::vector<Burst> bursts_;
    std::vector<eng::MeshRenderer*> renderers_;  // scratch
    FragmentPool* pool_ = nullptr;
    int burstCount_ = 0;
};
