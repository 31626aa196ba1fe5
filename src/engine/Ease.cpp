/*
 * Maps progress t to an eased value; t at or beyond either end returns exactly 0 or 1, whatever
 * the curve.
 */
#include "engine/Ease.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979323846f;
// The usual overshoot of "back" curves (about 10 %).
constexpr float kBackOvershoot = 1.70158f;
}  // namespace

float easeValue(Ease ease, float t) {
    if (t <= 0.0f)
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // The halves meet at t = 0.5, where both formulas give 0.5.
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::OutBack: {
            const float u = t - 1.0f;
            // Passes 1 before settling: t = 0.5 gives about 1.09, so callers must accept values
            // above 1.
            return 1.0f + (kBackOvershoot + 1.0f) * u * u * u + kBackOvershoot * u * u;
        }
        case Ease::InOutSine:
            return 0.5f * (1.0f - std::cos(kPi * t));
    }
    return t;
}

}  // namespace eng
