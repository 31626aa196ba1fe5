#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DriverAllocations.h"
#include "SampleScene.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"

namespace {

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
    const eng::png::Picture picture =
        renderer.readPixels(window.drawableWidth(), window.drawableHeight());
    std::filesystem::create_directories(RINGSHOT_TEST_TMP);
    ASSERT_TRUE(
        eng::png::writeFile(std::string(RINGSHOT_TEST_TMP) + "/sample.png", picture, error));
}

}  // namespace
