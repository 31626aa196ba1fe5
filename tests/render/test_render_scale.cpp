#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "DriverAllocations.h"
#include "SampleScene.h"
#include "engine/Scene.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"

namespace {

struct ScaleCase {
    const char* name;
    float scale;
    int samples;
    int drawnHeight;  // of the 480-pixel-high drawable
};

class RenderScale : public ::testing::TestWithParam<ScaleCase> {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // No multisampling of its own: a scaled frame can be blitted into it.
        if (!window.open("test", 270, 480, error, 0))
            GTEST_SKIP() << "no GL context here: " << error;
        ASSERT_TRUE(renderer.init(error)) << error;
        sample = render_sample::build(scene);
        for (int i = 0; i < 5; ++i)
            scene.step(1.0f / 60.0f);
    }
    eng::png::Picture draw(float scale, int samples) {
        renderer.renderScale = scale;
        renderer.multisamples = samples;
        renderer.render(scene, window.drawableWidth(), window.drawableHeight());
        return renderer.readPixels(window.drawableWidth(), window.drawableHeight());
    }

    DriverAllocations driver;
    eng::Window window;
    eng::Renderer renderer;
    eng::Scene scene;
    render_sample::Sample sample;
    std::string error;
};

double meanDifference(const eng::png::Picture& a, const eng::png::Picture& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        sum += std::abs(static_cast<int>(a.rgba[i]) - static_cast<int>(b.rgba[i]));
    return sum / static_cast<double>(a.rgba.size());
}

// A scaled frame is drawn at fewer pixels and fills the whole drawable with the same picture:
// every part where it was, only softer; points of the world still land where they show.
TEST_P(RenderScale, DrawsFewerPixelsAndKeepsThePicture) {
    const ScaleCase& c = GetParam();
    const eng::png::Picture full = draw(1.0f, 0);
    ASSERT_EQ(renderer.stats().drawnHeight, 480);
    const auto ring = renderer.screenPoint(scene, sample.innerRing->position());
    ASSERT_TRUE(ring.has_value());

    const eng::png::Picture scaled = draw(c.scale, c.samples);
    EXPECT_EQ(renderer.stats().drawnHeight, c.drawnHeight);
    ASSERT_EQ(scaled.width, full.width);
    ASSERT_EQ(scaled.height, full.height);
    EXPECT_LT(meanDifference(full, scaled), 6.0) << "the same picture, softer at most";
    const auto again = renderer.screenPoint(scene, sample.innerRing->position());
    ASSERT_TRUE(again.has_value());
    EXPECT_NEAR(again->x, ring->x, 0.5f);
    EXPECT_NEAR(again->y, ring->y, 0.5f);
    // Not a blank or stretched corner: the middle row matches as a whole.
    const int row = full.height / 2;
    const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(full.width) * 4;
    double rowDiff = 0.0;
    for (int x = 0; x < full.width * 4; ++x)
        rowDiff += std::abs(static_cast<int>(full.rgba[at + static_cast<std::size_t>(x)]) -
                            static_cast<int>(scaled.rgba[at + static_cast<std::size_t>(x)]));
    EXPECT_LT(rowDiff / (full.width * 4), 12.0);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, RenderScale,
    ::testing::Values(ScaleCase{"half", 0.5f, 0, 240}, ScaleCase{"halfMsaa", 0.5f, 4, 240},
                      ScaleCase{"threeQuartersMsaa", 0.75f, 4, 360},
                      // 270x480 is inside the automatic budget: drawn at full size.
                      ScaleCase{"autoSmall", 0.0f, 4, 480}),
    [](const auto& info) { return std::string(info.param.name); });

// Automatic: multisampled full size up to 540x960 pixels, full size without multisampling up
// to 1080x1920, and beyond that scaled to keep to 1080x1920 pixels.
TEST(RenderScaleChoice, AutomaticSettingsFollowTheDrawablesPixels) {
    eng::Renderer renderer;
    renderer.renderScale = 0.0f;
    renderer.multisamples = 4;
    EXPECT_EQ(renderer.scaleFor(540, 960), 1.0f);
    EXPECT_EQ(renderer.samplesFor(540, 960), 4);
    EXPECT_EQ(renderer.scaleFor(1080, 1920), 1.0f);
    EXPECT_EQ(renderer.samplesFor(1080, 1920), 0) << "no 4x at a phone's full density";
    const float s = renderer.scaleFor(2160, 3840);
    EXPECT_NEAR(s, 0.5f, 1e-6f);
    EXPECT_EQ(renderer.samplesFor(2160, 3840), 0);
    renderer.renderScale = 0.1f;
    EXPECT_EQ(renderer.scaleFor(1080, 1920), eng::Renderer::kMinRenderScale);
    EXPECT_EQ(renderer.samplesFor(1080, 1920), 4) << "a chosen scale keeps the chosen samples";
}

}  // namespace
