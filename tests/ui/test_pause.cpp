// The phone's life cycle: focus loss, the background and the pause key hold the game.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/Input.h"
#include "engine/audio/AudioOutput.h"
#include "engine/ui/Button.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "support/GameFixture.h"
#include "ui/PausePanel.h"

namespace {

using Key = eng::Input::Key;

// Each test begins with play under way, a finger held down and balls in flight, so that a pause
// has something to stop. Device events go in through frame(), while step() runs frames without new
// events.
class PauseTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The audio output is shared by the whole process, so it is reset before the build and
        // again after the teardown; a paused state could otherwise pass from one test to the next.
        eng::AudioOutput::setShared(nullptr);
        build();
        runUntil(kReady);
        touchStartArea();
        // A held finger in the shooting area: balls fly all the time.
        frame([](eng::Input& in) { in.pointerDown(540.0f, 300.0f); });
        runFor(0.5);
        // With no ball in flight the later comparisons of depths would hold for empty lists and
        // prove nothing.
        ASSERT_FALSE(balls().empty());
    }
    void TearDown() override {
        GameFixture::TearDown();
        eng::AudioOutput::setShared(nullptr);
    }

    // One frame with `feed` giving its device events, as the window's event pump does.
    void frame(const std::function<void(eng::Input&)>& feed) {
        // The events go in after the frame has begun and before the step, so the step that follows
        // acts on them.
        scene->input().beginFrame();
        feed(scene->input());
        scene->step(dt);
    }
    // Copies the depths in list order, so comparing two results also notices a ball that was added
    // or removed.
    std::vector<float> ballDepths() const {
        std::vector<float> z;
        for (const Ball* b : balls())
            z.push_back(b->gameObject()->position().z);
        return z;
    }
    // This is the live list and not a copy, so tests save its size before they step.
    const std::vector<Ball*>& balls() const { return BallPool::instance->activeBallList; }
    bool overlayShown() const { return scene->find("PauseOverlay")->activeInHierarchy(); }
    PausePanel& pause() const { return *game.pausePanel; }
};

TEST_F(PauseTest, FocusLossHoldsTimeBallsAndSoundUntilTheAppReturns) {
    frame([](eng::Input& in) { in.focusChanged(false); });
    ASSERT_TRUE(pause().isPaused());
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(eng::AudioOutput::shared().paused());

    const double heldAt = scene->clock().time();
    const std::vector<float> depths = ballDepths();
    const std::size_t flying = balls().size();
    step(120);  // two seconds away, the finger still down
    // Exact equality is right here, because a paused frame must add nothing at all to the clock.
    EXPECT_EQ(scene->clock().time(), heldAt);
    EXPECT_EQ(ballDepths(), depths) << "balls stand still";
    EXPECT_EQ(balls().size(), flying) << "a held finger fires nothing while paused";

    frame([](eng::Input& in) { in.focusChanged(true); });
    EXPECT_FALSE(pause().isPaused());
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(eng::AudioOutput::shared().paused());
    // The frame of the return stepped by 0; from then on one frame is one step, no catch-up.
    EXPECT_EQ(scene->clock().time(), heldAt);
    // The frames are measured one by one, since a catch-up for the 120 paused frames would show as
    // a single long step.
    for (int i = 0; i < 3; ++i) {
        const double before = scene->clock().time();
        step();
        EXPECT_NEAR(scene->clock().time() - before, dt, 1e-6);
    }
    EXPECT_NE(ballDepths(), depths) << "balls fly on";
}

TEST_F(PauseTest, ATouchDuringThePauseFiresNothing) {
    // Lifts the finger that SetUp holds down, so the press during the pause is a new touch.
    frame([](eng::Input& in) { in.pointerUp(); });
    runFor(0.3);  // the next ball is due at the next touch
    frame([](eng::Input& in) { in.focusChanged(false); });
    const std::size_t flying = balls().size();
    frame([](eng::Input& in) { in.pointerDown(540.0f, 300.0f); });
    step(30);
    EXPECT_EQ(balls().size(), flying);
    frame([](eng::Input& in) { in.focusChanged(true); });
    // The finger pressed during the pause was not lifted, so it fires now without a second press.
    step(2);
    EXPECT_GT(balls().size(), flying) << "the finger fires again once play goes on";
}

TEST_F(PauseTest, ThePhonesBackgroundNoticeAndAWindowsFocusCountOnce) {
    // A window reports the loss twice (focus, minimise); the return once.
    frame([](eng::Input& in) {
        in.focusChanged(false);
        in.focusChanged(false);
    });
    // One return has to end the pause after two reported losses; counting the losses would leave
    // the game paused.
    frame([](eng::Input& in) { in.focusChanged(true); });
    EXPECT_FALSE(pause().isPaused());
}

TEST_F(PauseTest, ThePauseKeyTogglesAndAReturnDoesNotEndThePlayersPause) {
    struct Case {
        Key pauseKey;
        Key resumeKey;
    };
    // Both cases run on the same scene, so the second also shows that a resumed game can be paused
    // again.
    for (const Case& c : {Case{Key::escape, Key::escape}, Case{Key::p, Key::escape}}) {
        frame([&](eng::Input& in) { in.keyPress(c.pauseKey); });
        ASSERT_TRUE(pause().isPaused());
        // The reason tells this pause from one caused by losing focus, which a return does end.
        EXPECT_EQ(pause().reason(), PausePanel::Reason::player);
        const double heldAt = scene->clock().time();
        frame([](eng::Input& in) { in.focusChanged(false); });
        frame([](eng::Input& in) { in.focusChanged(true); });
        EXPECT_TRUE(pause().isPaused()) << "the player's own pause outlasts a trip away";
        frame([&](eng::Input& in) { in.keyPress(c.resumeKey); });
        EXPECT_FALSE(pause().isPaused());
        // The frame carrying the resume key adds no time; the next one does.
        EXPECT_EQ(scene->clock().time(), heldAt);
        step();
        EXPECT_GT(scene->clock().time(), heldAt);
    }
}

TEST_F(PauseTest, TheResumeButtonEndsAnyPause) {
    frame([](eng::Input& in) { in.focusChanged(false); });
    auto* button = scene->find("PauseResumeButton")->getComponent<eng::Button>();
    // No frame runs after the click, so the pause and the overlay must end within the call itself.
    ASSERT_TRUE(button->click());
    EXPECT_FALSE(pause().isPaused());
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(button->click()) << "hidden with the overlay";
}

}  // namespace
