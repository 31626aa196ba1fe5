#pragma once

#include <vector>

#include "engine/Ease.h"
#include "engine/Math.h"

namespace eng {

// The path of a rotation shake: offsets in Euler degrees, one at the end of each of its equal
// parts. The direction turns about 180 degrees (give or take `randomness`) from one part to
// the next, each axis stays within its strength, and the last offset is zero.
class TweenShake {
  public:
    static constexpr int kMaxParts = 512;

    // vibrato: direction changes per second; randomness: degrees, 0 to 180; fadeOut: the
    // strength falls linearly to nothing over the shake.
    static void buildPath(std::vector<Vec3>& path, float duration, const Vec3& strength,
                          int vibrato, float randomness, bool fadeOut);
    // Offset at progress t (0 to 1) along the path; each part is eased on its own.
    static Vec3 offsetAt(const std::vector<Vec3>& path, float t, Ease ease);
};

}  // namespace eng
