#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "DriverAllocations.h"
#include "SampleScene.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"

namespace {

std::array<int, 3> pixel(const eng::png::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

void expectColor(const eng::png::Picture& p, int x, int y, eng::Color c, int tolerance = 6) {
    const auto got = pixel(p, x, y);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[static_cast<std::size_t>(k)], c[k] * 255.0f, tolerance)
            << "channel " << k << " at " << x << "," << y;
}

// Draws the sample stage offscreen (written to tmp/sample.png for a look) and checks what
// can be told from single pixels: the background's two ends, the UI's rounded corners and
// radial fill, and what was drawn.
TEST(RenderGl, SampleStage) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DriverAllocations driver;
    eng::Window window;
    std::string error;
    if (!window.open("test", 540, 960, error))
        GTEST_SKIP() << "no GL context here: " << error;
    eng::Renderer renderer;
    ASSERT_TRUE(renderer.init(error)) << error;
    eng::Scene scene;
    render_sample::build(scene);
    for (int i = 0; i < 20; ++i) {
        scene.step(1.0f / 60.0f);
        renderer.render(scene, window.drawableWidth(), window.drawableHeight());
    }
    EXPECT_EQ(renderer.stats().meshes, 12 + 6 + 1 + 1 + 1);
    EXPECT_EQ(renderer.stats().translucent, 12);
    EXPECT_EQ(renderer.stats().texts, 1);
    EXPECT_GT(renderer.stats().particles, 0);

    const eng::png::Picture p =
        renderer.readPixels(window.drawableWidth(), window.drawableHeight());
    std::filesystem::create_directories(RINGSHOT_TEST_TMP);
    ASSERT_TRUE(eng::png::writeFile(std::string(RINGSHOT_TEST_TMP) + "/sample.png", p, error));

    // Above "_TopLine" the top colour, below "_BottomLine" the bottom one.
    expectColor(p, 5, 5, {0.36f, 0.55f, 0.98f, 1.0f});
    expectColor(p, 2, 955, {0.93f, 0.75f, 0.92f, 1.0f});
    // The level pill: white inside, the sky outside its rounded corner.
    const auto inside = pixel(p, 190, 75);
    EXPECT_GT(inside[0], 225);
    const auto corner = pixel(p, 181, 48);
    EXPECT_LT(corner[0], 150);
    // The meter at the bottom is filled clockwise from the top to 70%: its right side is
    // orange, its upper left quarter is not.
    expectColor(p, 300, 860, {1.0f, 0.7f, 0.2f, 1.0f}, 4);
    const auto wedge = pixel(p, 245, 835);
    EXPECT_GT(wedge[2], 200) << "the unfilled wedge shows what lies behind";
}

}  // namespace
