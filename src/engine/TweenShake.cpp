/*
 * Builds a shake once as a list of random offsets, then samples it by progress. buildPath() draws
 * a start angle, turns it about half round for each further part and closes on zero; offsetAt()
 * blends between neighbouring offsets. Random draws happen only while building, so a given path, t
 * and ease give the same offset each time.
 */
#include "engine/TweenShake.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"

namespace eng {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// A direction of length `length` at `angle` in the xy plane, tipped about y by `tilt`.
Vec3 direction(float angleDegrees, float tiltDegrees, float length) {
    const float a = angleDegrees * kDegToRad;
    const float b = tiltDegrees * kDegToRad;
    const Vec3 flat(std::cos(a), std::sin(a), 0.0f);
    return Vec3(flat.x * std::cos(b), flat.y, -flat.x * std::sin(b)) * length;
}

Vec3 clampPerAxis(const Vec3& v, const Vec3& limit) {
    return glm::clamp(v, -limit, limit);
}
}  // namespace

void TweenShake::buildPath(std::vector<Vec3>& path, float duration, const Vec3& strength,
                           int vibrato, float randomness, bool fadeOut) {
    path.clear();
    const float parts = std::max(0.0f, static_cast<float>(vibrato) * std::max(0.0f, duration));
    // At least two parts keep the divisor count - 1 above zero. With vibrato 10 over 0.5 seconds
    // there are 5 parts: four random offsets, fading 1, 0.75, 0.5, 0.25, then the zero.
    const int count = std::clamp(static_cast<int>(parts), 2, kMaxParts);
    const Vec3 limit = glm::abs(strength);
    const float spread = std::clamp(randomness, 0.0f, 180.0f);
    const float length = glm::length(limit);
    float angle = Random::range(0.0f, 360.0f);
    for (int i = 0; i < count - 1; ++i) {
        if (i > 0)
            angle = angle - 180.0f + Random::range(-spread, spread);
        const float fade =
            fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
        const float tilt = Random::range(-spread, spread);
        path.push_back(clampPerAxis(direction(angle, tilt, length * fade), limit * fade));
    }
    path.push_back(Vec3(0.0f));
}

Vec3 TweenShake::offsetAt(const std::vector<Vec3>& path, float t, Ease ease) {
    if (path.empty() || t >= 1.0f)
        return Vec3(0.0f);
    if (t <= 0.0f)
        return Vec3(0.0f);
    const float scaled = t * static_cast<float>(path.size());
    // With 5 offsets, t = 0.5 scales to 2.5: halfway from path[1] to path[2] before easing. The
    // min covers a product that rounds up to the size.
    const auto part = std::min(static_cast<std::size_t>(scaled), path.size() - 1);
    const float local = easeValue(ease, scaled - static_cast<float>(part));
    const Vec3 from = part == 0 ? Vec3(0.0f) : path[part - 1];
    return from * (1.0f - local) + path[part] * local;
}

}  // namespace eng
