#pragma once

#include <algorithm>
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
// shatters every registered shard mesh visible within `radius` of it into fragments that fly
// out from the point, fall on the road and fade. It keeps a record of what each burst caught.
// A burst makes nothing on the heap: the record and the fragments are kept and reused.
class MeshFracture : public eng::Component {
  public:
    static inline MeshFracture* instance = nullptr;
    static constexpr std::size_t kKeptBursts = 32;
    // Room kept in each burst record; a burst that catches more grows it once.
    static constexpr std::size_t kPiecesPerBurst = 32;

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
    // The meshes a burst may break, kept by the shard sets that own them (they live as long
    // as the scene); the rings and everything else stay whole.
    std::vector<eng::MeshRenderer*> shards;
    // Half the size of the shard mesh at scale 1, for the fragments' bodies (metres).
    eng::Vec3 shardHalfExtents{0.05f};
    // Each caught shard breaks into this many smaller fragments.
    int fragmentsPerPiece = 1;
    // Outward speed from the burst point, and the extra lift, in metres per second.
    float minSpeed = 1.2f;
    float maxSpeed = 2.8f;
    float lift = 2.0f;
    // Share of the outward speed kept across the road.
    float sideways = 0.12f;
    // Fragment size against the shard mesh at scale 1.
    float minFragmentScale = 0.4f;
    float maxFragmentScale = 0.8f;
    float minLife = 1.2f;
    float maxLife = 1.8f;

    // Shatters what is visible around the burst object now.
    void explode();

    // The latest bursts (at most kKeptBursts), and how many there were in all.
    const Burst& lastBurst() const;
    int keptBursts() const {
        return static_cast<int>(std::min<std::size_t>(burstCount_, kKeptBursts));
    }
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

    // A ring of kept records; each one's piece list keeps its room from burst to burst.
    std::vector<Burst> bursts_;
    FragmentPool* pool_ = nullptr;
    int burstCount_ = 0;
};
