// A window resized between frames: the frame after it draws at the new size, its pointer lands
// in the new game area, and the input is told the new screen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "DriverAllocations.h"
#include "engine/Input.h"
#include "engine/render/Viewport.h"
#include "engine/window/Window.h"

namespace {

class WindowResize : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        if (!window.open("resize", 90, 160, error))
            GTEST_SKIP() << "no GL context here: " << error;
    }
    // One frame with a finger down at x, y (0..1 of the window, top-left origin) and up again.
    eng::Vec2 tapAt(float x, float y) {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 3;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
        input.beginFrame();
        window.pollEvents(input);
        const eng::Vec2 at = input.pointerPosition();
        e.type = SDL_FINGERUP;
        SDL_PushEvent(&e);
        input.beginFrame();
        window.pollEvents(input);
        return at;
    }

    DriverAllocations driver;
    eng::Window window;
    eng::Input input;
};

TEST_F(WindowResize, TheFrameAfterAResizeHasTheNewSizeEverywhere) {
    // The surface's size is known from the start, before any frame's events.
    const int firstWidth = window.drawableWidth();
    const int firstHeight = window.drawableHeight();
    ASSERT_GT(firstWidth, 0);
    ASSERT_GT(firstHeight, 0);
    tapAt(0.5f, 0.5f);
    EXPECT_EQ(input.screenWidth(), eng::Letterbox::fit(firstWidth, firstHeight).width);

    SDL_SetWindowSize(window.sdlWindow(), 180, 320);
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window.sdlWindow(), &w, &h);
    if (w == firstWidth)
        GTEST_SKIP() << "this driver does not resize its surface";

    const eng::Vec2 centre = tapAt(0.75f, 0.25f);
    EXPECT_EQ(window.drawableWidth(), w);
    EXPECT_EQ(window.drawableHeight(), h);
    const eng::Viewport v = eng::Letterbox::fit(w, h);
    EXPECT_EQ(input.screenWidth(), v.width);
    EXPECT_EQ(input.screenHeight(), v.height);
    EXPECT_NEAR(centre.x, static_cast<float>(v.width) * 0.75f, 1.0f);
    EXPECT_NEAR(centre.y, static_cast<float>(v.height) * 0.75f, 1.0f) << "y counts from the bottom";
}

}  // namespace
