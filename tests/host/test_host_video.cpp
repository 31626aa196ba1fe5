// The desktop host's rewarded video for the second chance shows over the game while it plays:
// the player sees the seconds count down to the reward, then play resumes under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/HostPlatform.h"
#include "host/SimulatedHost.h"
#include "support/GameFixture.h"
#include "ui/UiManager.h"

namespace {

// The tests lose a game on purpose, press the second-chance button and watch the host's video
// panel. The host is installed before failAndAskForTheSecondChance, because that helper also
// builds the game. With the simulated host the panel counts down and play resumes; without it the
// game over panel stays.
class HostVideo : public GameFixture {
  protected:
    void TearDown() override {
        GameFixture::TearDown();
        // The installed host outlives the scene, so it is replaced here to keep the simulated one
        // out of later tests.
        HostPlatform::install(HostPlatform::make(eng::HostMode::none));
    }
    // A missing object fails the test and also counts as not shown, so a misspelled name cannot
    // pass as a hidden panel.
    bool shown(const char* name) const {
        const eng::GameObject* o = scene->find(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->activeInHierarchy();
    }
    void failAndAskForTheSecondChance() {
        build();
        runUntil(kReady);
        GameManager* gm = game.gameManager;
        touchStartArea();
        ASSERT_EQ(gm->gameState, GameState::INGAME);
        gm->gameOver(nullptr, nullptr);
        // The game over panel does not have to be up at once; it is checked 1.1 seconds after the
        // loss.
        runFor(1.1);
        ASSERT_TRUE(UiManager::instance->gameOverPanel->activeInHierarchy());
        EXPECT_FALSE(shown("HostVideoPanel")) << "no video before it is asked for";
        ASSERT_TRUE(scene->find("SecondChanceButton")->getComponent<eng::Button>()->click());
    }
};

TEST_F(HostVideo, TheVideoCountsDownOverTheGameThenPlayResumes) {
    HostPlatform::install(HostPlatform::make(eng::HostMode::simulated));
    failAndAskForTheSecondChance();
    step();
    ASSERT_TRUE(shown("HostVideoPanel"));
    const eng::Text* digits = scene->find("HostVideoCountdownText")->getComponent<eng::Text>();
    const eng::Image* progress = scene->find("HostVideoProgressFill")->getComponent<eng::Image>();
    // The list starts with the digit on screen and grows only when the text changes. Many frames
    // showing 3 therefore add a single entry.
    std::vector<std::string> read{digits->text};
    float lastProgress = progress->fillAmount;
    bool progressGrows = true;
    // Half a second of slack past the video's length ends the loop if the panel never closes.
    const double end = scene->clock().unscaledTime() + SimulatedHost::kVideoSeconds + 0.5;
    while (shown("HostVideoPanel") && scene->clock().unscaledTime() < end) {
        step();
        if (digits->text != read.back())
            read.push_back(digits->text);
        // Once progress has fallen back a single time, the flag stays false to the end.
        progressGrows = progressGrows && progress->fillAmount >= lastProgress;
        lastProgress = progress->fillAmount;
        // The game waits under the video.
        if (shown("HostVideoPanel")) {
            // Checked only while the panel is still up, because play resumes as the panel goes
            // away.
            ASSERT_EQ(game.gameManager->gameState, GameState::MENU);
        }
    }
    EXPECT_EQ(read, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_TRUE(progressGrows);
    EXPECT_GT(lastProgress, 0.9f);
    EXPECT_FALSE(shown("HostVideoPanel")) << "gone with the reward";
    EXPECT_EQ(game.gameManager->gameState, GameState::INGAME) << "play resumed";
    // The reward was used as exactly one second chance.
    EXPECT_EQ(game.gameManager->secondChances, 1);
}

TEST_F(HostVideo, WithoutTheSimulatedHostNothingShows) {
    HostPlatform::install(HostPlatform::make(eng::HostMode::none));
    failAndAskForTheSecondChance();
    runFor(1.0);
    // The button could be pressed, but with no host to play a video the request changes nothing on
    // screen.
    EXPECT_FALSE(shown("HostVideoPanel"));
    EXPECT_TRUE(UiManager::instance->gameOverPanel->activeInHierarchy()) << "the player may skip";
}

}  // namespace
