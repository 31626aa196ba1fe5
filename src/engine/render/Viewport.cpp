/*
 * Fits the game's fixed shape into the drawable and converts points into the pixels of that fitted
 * area. Window points and reference points both end up measured from the viewport's corner with y
 * up, so they can be compared directly.
 */
#include "engine/render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace eng {

Viewport Letterbox::fit(int drawableWidth, int drawableHeight, float aspect) {
    // Written as a negation so that a NaN aspect also gives the empty viewport.
    if (drawableWidth <= 0 || drawableHeight <= 0 || !(aspect > 0.0f))
        return {0, 0, 0, 0};
    const float w = static_cast<float>(drawableWidth);
    const float h = static_cast<float>(drawableHeight);
    Viewport v;
    // Too wide, so the height is kept: 1920 x 1080 at 9:16 gives a width of 607.5, rounded to 608,
    // and x = 656.
    if (w / h > aspect) {
        v.height = drawableHeight;
        v.width = std::max(1, static_cast<int>(std::lround(h * aspect)));
        v.x = (drawableWidth - v.width) / 2;
    } else {
        v.width = drawableWidth;
        v.height = std::max(1, static_cast<int>(std::lround(w / aspect)));
        v.y = (drawableHeight - v.height) / 2;
    }
    return v;
}

Vec2 Letterbox::windowToViewport(const Vec2& windowPoint, int windowWidth, int windowHeight,
                                 int drawableWidth, int drawableHeight) {
    const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / windowHeight : 1.0f;
    const Viewport v = fit(drawableWidth, drawableHeight);
    const float px = windowPoint.x * sx;
    // The flip uses the drawable's full height, before the viewport's offset is taken off; points
    // in the bars come out negative or beyond the viewport's size.
    const float py = static_cast<float>(drawableHeight) - windowPoint.y * sy;
    return {px - static_cast<float>(v.x), py - static_cast<float>(v.y)};
}

Vec2 Letterbox::referenceToPixels(const Vec2& reference, const Viewport& viewport) {
    return {reference.x * static_cast<float>(viewport.width) / UiLayout::kReferenceWidth,
            reference.y * static_cast<float>(viewport.height) / UiLayout::kReferenceHeight};
}

UiRect Letterbox::referenceToPixels(const UiRect& reference, const Viewport& viewport) {
    return {referenceToPixels(reference.min, viewport), referenceToPixels(reference.max, viewport)};
}

}  // namespace eng
