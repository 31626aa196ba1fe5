/*
 * Checks how a 9:16 game area is centred in a drawable, and the two mappings that rest on it:
 * window points to game pixels, and UI rectangles from the 1080 by 1920 reference to viewport
 * pixels. It is plain arithmetic, so no window is opened.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/render/Viewport.h"
#include "engine/ui/RectTransform.h"

namespace {

using eng::Letterbox;
using eng::Viewport;

struct FitCase {
    const char* name;
    int width;
    int height;
    Viewport expected;
};

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterboxFit, KeepsNineBySixteenCentred) {
    const FitCase& c = GetParam();
    EXPECT_EQ(Letterbox::fit(c.width, c.height), c.expected);
}

// Landscape is limited by its height: 1080 * 9 / 16 = 607.5 rounds to 608, leaving (1920 - 608) /
// 2 = 656 on each side. At width 541 the spare pixel leaves x at 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LetterboxFit,
    ::testing::Values(FitCase{"exact", 540, 960, {0, 0, 540, 960}},
                      FitCase{"highDensity", 1080, 1920, {0, 0, 1080, 1920}},
                      FitCase{"wideGetsSideBars", 1000, 960, {230, 0, 540, 960}},
                      FitCase{"landscape", 1920, 1080, {656, 0, 608, 1080}},
                      FitCase{"tallGetsTopAndBottomBars", 540, 1200, {0, 120, 540, 960}},
                      FitCase{"oddWidth", 541, 960, {0, 0, 540, 960}},
                      FitCase{"empty", 0, 0, {0, 0, 0, 0}},
                      FitCase{"negative", -5, 100, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Letterbox, PointerLandsInGamePixelsWithYUp) {
    // High density: twice the pixels of the window's units; no bars.
    eng::Vec2 p = Letterbox::windowToViewport({270.0f, 0.0f}, 540, 960, 1080, 1920);
    EXPECT_FLOAT_EQ(p.x, 540.0f);
    // Window y runs down and game y runs up, so the top edge becomes 1920.
    EXPECT_FLOAT_EQ(p.y, 1920.0f);
    // Side bars of 230 pixels: the left edge of the game area is x = 0.
    p = Letterbox::windowToViewport({230.0f, 960.0f}, 1000, 960, 1000, 960);
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    // Top and bottom bars of 120 pixels.
    p = Letterbox::windowToViewport({0.0f, 120.0f}, 540, 1200, 540, 1200);
    // 120 from the top is 1080 from the bottom; less the lower bar of 120, that is 960.
    EXPECT_FLOAT_EQ(p.y, 960.0f);
}

TEST(Letterbox, AnchoredRectMapsToViewportPixels) {
    eng::Scene scene;
    eng::GameObject* canvas = scene.createObject("Canvas");
    auto* full = canvas->addComponent<eng::RectTransform>();
    full->anchorMin = {0.0f, 0.0f};
    full->anchorMax = {1.0f, 1.0f};
    full->sizeDelta = {0.0f, 0.0f};
    eng::GameObject* badge = scene.createObject("Badge", canvas);
    auto* rt = badge->addComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {1.0f, 1.0f};  // top right corner
    rt->anchoredPosition = {-150.0f, -150.0f};
    rt->sizeDelta = {240.0f, 70.0f};

    const eng::UiRect px =
        Letterbox::referenceToPixels(eng::UiLayout::rectOf(badge), Viewport{0, 0, 540, 960});
    // The corner (1080, 1920) moved by -150 puts the centre at (930, 1770). Half the width each
    // way gives x from 810 to 1050, which the 540-pixel viewport halves to 405 and 525.
    EXPECT_FLOAT_EQ(px.min.x, (1080.0f - 150.0f - 120.0f) / 2.0f);
    EXPECT_FLOAT_EQ(px.max.x, (1080.0f - 150.0f + 120.0f) / 2.0f);
    EXPECT_FLOAT_EQ(px.min.y, (1920.0f - 150.0f - 35.0f) / 2.0f);
    EXPECT_FLOAT_EQ(px.max.y, (1920.0f - 150.0f + 35.0f) / 2.0f);
}

}  // namespace
