#pragma once

#include "engine/Math.h"
#include "engine/ui/UiLayout.h"

namespace eng {

// A rectangle of drawable pixels, origin bottom-left as GL has it.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Viewport&) const = default;
};

// The game is drawn portrait at 9:16; a window of another shape gets bars at the sides or
// at the top and bottom, and the game area stays centred.
class Letterbox {
  public:
    static constexpr float kAspect = 9.0f / 16.0f;  // width / height

    static Viewport fit(int drawableWidth, int drawableHeight, float aspect = kAspect);
    // A window point (y down, in window units) to viewport pixels (y up). On high-density
    // screens the drawable has more pixels than the window has units.
    static Vec2 windowToViewport(const Vec2& windowPoint, int windowWidth, int windowHeight,
                                 int drawableWidth, int drawableHeight);
    // A point of the 1080 x 1920 UI reference to pixels inside the viewport (y up, from the
    // viewport's corner).
    static Vec2 referenceToPixels(const Vec2& reference, const Viewport& viewport);
    static UiRect referenceToPixels(const UiRect& reference, const Viewport& viewport);
};

}  // namespace eng
