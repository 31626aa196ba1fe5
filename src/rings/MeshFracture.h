#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"

namespace eng {
class MeshRenderer;
}

// The mesh-fracture effect, one shared instance. Its object is the burst point: a burst
// shatters every shard mesh visible within `radius` of it. Until drawing brings the flying
// fragments, this stand-in records what each burst caught.
class MeshFracture : public eng::Component {
  public:
    static inline MeshFracture* instance = nullptr;
    static constexpr std::size_t kKeptBursts = 32;

    struct Piece {
        std::string objectName;
        std::string mesh;
        eng::MaterialPtr material;
        eng::Vec3 position{0.0f};
    };
    struct Burst {
        eng::Vec3 point{0.0f};
        std::vector<Piece> pieces;
    };

    float radius = 1.0f;
    // Only glass shards break; the rings and everything else stay whole.
    std::string fracturableMesh = "glassShard";

    // Shatters what is visible around the burst object now.
    void explode();

    // The latest bursts, oldest first (at most kKeptBursts), and how many there were in all.
    const std::vector<Burst>& bursts() const { return bursts_; }
    int burstCount() const { return burstCount_; }

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    std::vector<Burst> bursts_;
    std::vector<eng::MeshRenderer*> renderers_;  // scratch
    int burstCount_ = 0;
};
