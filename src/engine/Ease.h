#pragma once

namespace eng {

// Easing curves of the tweens. OutQuad is the default of every tween.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    OutBack,
    InOutSine,
};

// Eased progress for t in [0, 1]; exactly 0 at or below 0 and exactly 1 at or above 1, so a
// tween lands on its end values. OutBack overshoots 1 in between.
float easeValue(Ease ease, float t);

}  // namespace eng
