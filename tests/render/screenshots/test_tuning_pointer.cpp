// The tuning panel's ImGui view in this process on an offscreen window: pointer events from
// SDL reach its controls, and the game under the canvas does not see them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "DriverAllocations.h"
#include "app/GameApp.h"
#include "engine/CommandLine.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "tuning/SettingsManager.h"
#include "tuning_view/SettingsPanelView.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

class TuningPointer : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string error;
        {
            DriverAllocations driver;
            if (!window.open("tuning pointer", kWidth, kHeight, error))
                GTEST_SKIP() << "no GL context here: " << error;
            ASSERT_TRUE(renderer.init(error)) << error;
            ASSERT_TRUE(view.init(window, error)) << error;
        }
        window.eventFilter = [this](const SDL_Event& e) { return view.processEvent(e); };
        const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/tuning_pointer";
        std::filesystem::remove_all(dir);
        const eng::CommandLine::Result parsed = eng::CommandLine::parse(
            std::vector<std::string>{"--tuning", "--ads", "none", "--seed", "1", "--store", dir});
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ASSERT_EQ(app.setup(parsed.options, {dir, RINGSHOT_SOURCE_CONTENT_DIR}), GameApp::kExitOk);
        app.scene().draw = [this] {
            renderer.render(app.scene(), window.drawableWidth(), window.drawableHeight());
            view.draw(window.drawableWidth(), window.drawableHeight());
        };
    }
    void TearDown() override {
        if (started())
            app.scene().draw = nullptr;
        window.eventFilter = nullptr;
    }
    bool started() const { return SettingsManager::instance != nullptr; }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            app.frame(1.0f / 60.0f, [this](eng::Input& in) { window.pollEvents(in); });
    }
    void push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    // A press and release at a point of the window, top-left origin, as a mouse gives them.
    // The offscreen window never has focus, so SDL's own mouse state stays out of it.
    void click(int x, int y) {
        push(SDL_MOUSEBUTTONDOWN, x, y);
        frames(1);
        gameSawPress = app.scene().input().pointerHeld();
        push(SDL_MOUSEBUTTONUP, x, y);
        frames(2);
    }

    bool gameSawPress = false;
    eng::Window window;
    eng::Renderer renderer;
    SettingsPanelView view;
    GameApp app;
};

TEST_F(TuningPointer, TabsAndSwitchesAnswerThePointerAndTheGameDoesNotSeeIt) {
    ASSERT_TRUE(started());
    frames(60 * 3);
    SettingsManager& panel = *SettingsManager::instance;
    panel.showSettingsCanvas();
    frames(2);
    // The four tabs share the row under the title; the camera tab is the second quarter.
    const int tabRowY = kHeight * 12 / 100;
    click(kWidth * 3 / 8, tabRowY);
    EXPECT_EQ(panel.activeTabIndex, SettingsManager::kCameraTab);
    EXPECT_FALSE(gameSawPress) << "the canvas keeps the pointer from the game";
    click(kWidth * 7 / 8, tabRowY);
    EXPECT_EQ(panel.activeTabIndex, SettingsManager::kGeneral2Tab);
    // The first switch row of the view tab is the obstacle switch.
    click(kWidth * 8 / 10, kHeight * 21 / 100);
    EXPECT_FALSE(panel.toggleForDisplayObstacles.isOn);
    // Close sits at the top right; afterwards the game has the pointer again.
    click(kWidth * 9 / 10, kHeight * 4 / 100);
    EXPECT_FALSE(panel.isSettingsCanvasShown());
    click(kWidth / 2, kHeight / 2);
    EXPECT_TRUE(gameSawPress);
    EXPECT_EQ(panel.activeTabIndex, SettingsManager::kGeneral2Tab);
}

TEST_F(TuningPointer, HoldingPlusMovesTheCameraWhileTheFingerStaysDown) {
    ASSERT_TRUE(started());
    frames(60 * 3);
    SettingsManager& panel = *SettingsManager::instance;
    panel.showSettingsCanvas();
    panel.tabClicked(SettingsManager::kCameraTab);
    panel.useCustomCameraToggle.setIsOn(true);
    frames(2);
    const float z = panel.cameraZPosition;
    // The distance row's "+" button, right of its field.
    const int x = kWidth * 89 / 100;
    const int y = kHeight * 49 / 100;
    push(SDL_MOUSEBUTTONDOWN, x, y);
    frames(61);
    EXPECT_TRUE(panel.increaseCameraZPos);
    push(SDL_MOUSEBUTTONUP, x, y);
    frames(2);
    EXPECT_FALSE(panel.increaseCameraZPos);
    EXPECT_NEAR(panel.cameraZPosition - z, 2.0f, 2.0f / 60.0f + 1e-3f);
}

}  // namespace
