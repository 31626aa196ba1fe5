// Fingers on a touch screen: the first finger down is the game's one pointer; other fingers
// are ignored until it lifts, so a second touch neither moves nor releases a held fire.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "DriverAllocations.h"
#include "engine/Input.h"
#include "engine/window/Window.h"

namespace {

class WindowFingers : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        if (!window.open("fingers", 90, 160, error))
            GTEST_SKIP() << "no GL context here: " << error;
    }
    // One frame with one finger event; x and y are 0..1 of the window, top-left origin.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
        input.beginFrame();
        window.pollEvents(input);
    }

    DriverAllocations driver;
    eng::Window window;
    eng::Input input;
};

TEST_F(WindowFingers, TheFirstFingerIsThePointerUntilItLifts) {
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.75f);
    ASSERT_TRUE(input.pointerPressedThisFrame());
    const eng::Vec2 held = input.pointerPosition();
    EXPECT_NEAR(held.x, input.screenWidth() * 0.5f, 1.0f);
    EXPECT_NEAR(held.y, input.screenHeight() * 0.25f, 1.0f) << "y counts from the bottom";

    finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f);
    EXPECT_FALSE(input.pointerPressedThisFrame()) << "a second finger is no new press";
    finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f);
    EXPECT_EQ(input.pointerPosition().x, held.x) << "nor does it move the pointer";
    finger(SDL_FINGERUP, 8, 0.2f, 0.2f);
    EXPECT_TRUE(input.pointerHeld()) << "nor does its lifting release the first";

    finger(SDL_FINGERMOTION, 7, 0.25f, 0.75f);
    EXPECT_NEAR(input.pointerPosition().x, input.screenWidth() * 0.25f, 1.0f);
    finger(SDL_FINGERUP, 7, 0.25f, 0.75f);
    EXPECT_TRUE(input.pointerReleasedThisFrame());
    EXPECT_FALSE(input.pointerHeld());

    finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f);
    EXPECT_TRUE(input.pointerPressedThisFrame()) << "once the first lifted, the next finger leads";
}

}  // namespace
