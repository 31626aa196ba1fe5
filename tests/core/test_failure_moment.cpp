// What a player sees, hears and feels when a ball meets an obstacle, and the pulses of the
// other moments: the struck slot alone blinks and stays marked, the failure sounds and gives
// one long strong pulse, the game-over panel shows how far the stage got; breaks tick lightly
// and a completed level pulses twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/MeshRenderer.h"
#include "engine/Store.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/Haptics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/HostPlatform.h"
#include "looks/WarningFlash.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "settings/VibrationManager.h"
#include "support/GameFixture.h"
#include "ui/UiManager.h"

namespace {

class FailureMoment : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto out = std::make_unique<eng::RecordingAudioOutput>();
        audio = out.get();
        eng::AudioOutput::setShared(std::move(out));
        auto h = std::make_unique<eng::RecordingHaptics>();
        haptics = h.get();
        eng::Haptics::setShared(std::move(h));
        HostPlatform::install(HostPlatform::make(eng::HostMode::simulated));
    }
    void TearDown() override {
        GameFixture::TearDown();
        eng::AudioOutput::setShared(nullptr);
        eng::Haptics::setShared(nullptr);
        HostPlatform::install(HostPlatform::make(eng::HostMode::none));
    }
    void toInPlay(bool soundOn) {
        eng::Store::shared().setInt("sound", soundOn ? 1 : 0);
        build();
        runUntil(kReady);
        gm = game.gameManager;
        ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
        touchStartArea();
        ASSERT_EQ(gm->gameState, GameState::INGAME);
        bc = gm->getCurrentBlockController();
        ASSERT_NE(bc, nullptr);
        ring = bc->outerCircle;
        ASSERT_NE(ring, nullptr);
        ring->StopRotation();
        ring->speed = 0.0f;
        // Every slot open, the ring still; slot k stands at its own angle.
        for (eng::GameObject* slot : slots())
            slot->setActive(true);
        audio->clear();
        haptics->clear();
    }
    const std::vector<eng::GameObject*>& slots() const { return ring->gameObject()->children(); }
    // Turns the ring so that `slot` stands on the line of fire, or, with `clear`, away from
    // every open slot (all but `slot` closed, it at 180 degrees).
    void aim(eng::GameObject* slot, bool clear) {
        for (eng::GameObject* s : slots())
            s->setActive(!clear || s == slot);
        ring->gameObject()->setEulerAngles({0.0f, 0.0f, 0.0f});
        const float z = slot->eulerAngles().z;
        ring->gameObject()->setEulerAngles({0.0f, 0.0f, (clear ? 180.0f : 0.0f) - z});
    }
    void shoot() {
        Ball* ball = BallPool::instance->getABall();
        ball->gameObject()->setPosition({0.0f, 1.0f, 1.0f});
        gm->CheckForCollision(0.0f, ball, {});
    }
    eng::MeshRenderer* rendererOf(eng::GameObject* o) const {
        return o->getComponent<eng::MeshRenderer>();
    }
    // The colour the obstacle is drawn in: its material's "_Color", else its main colour.
    static eng::Color drawn(const eng::MeshRenderer* r) {
        return r->material->getColor("_Color", r->material->color);
    }
    int plays(const std::string& clip) const {
        return static_cast<int>(std::count_if(audio->plays().begin(), audio->plays().end(),
                                              [&](const auto& p) { return p.clip == clip; }));
    }

    eng::RecordingAudioOutput* audio = nullptr;
    eng::RecordingHaptics* haptics = nullptr;
    GameManager* gm = nullptr;
    BlockController* bc = nullptr;
    Blocks* ring = nullptr;
};

TEST_F(FailureMoment, TheStruckSlotAloneBlinksAndStaysMarkedUntilPlayGoesOn) {
    toInPlay(true);
    eng::GameObject* struck = slots()[5];
    const eng::MaterialPtr shared = rendererOf(struck)->material;
    const eng::Color sharedColour = drawn(rendererOf(struck));
    const eng::Vec3 size = struck->localScale();
    aim(struck, false);
    shoot();
    ASSERT_EQ(gm->gameState, GameState::MENU) << "the ball met the slot";

    // Over the second before the panel opens: the slot's colour changes again and again,
    // it swells, and the other slots keep their shared material.
    std::set<std::vector<float>> colours;
    float largest = 0.0f;
    for (int frame = 0; frame < 55; ++frame) {
        step();
        const eng::Color c = drawn(rendererOf(struck));
        colours.insert({c.r, c.g, c.b});
        largest = std::max(largest, struck->localScale().x / size.x);
        for (eng::GameObject* other : slots()) {
            if (other != struck) {
                ASSERT_EQ(rendererOf(other)->material, shared) << other->name();
            }
        }
    }
    EXPECT_GE(colours.size(), 2u) << "it blinks";
    EXPECT_GT(largest, 1.1f) << "it swells";
    EXPECT_EQ(drawn(rendererOf(slots()[0])), sharedColour) << "the shared material is untouched";
    // Held in the warning colour under the panel, at its own size.
    runFor(0.5);
    ASSERT_TRUE(UiManager::instance->gameOverPanel->activeInHierarchy());
    EXPECT_EQ(drawn(rendererOf(struck)), WarningFlash::kWarning);
    EXPECT_NEAR(struck->localScale().x, size.x, 1e-5f);

    gm->secondChanceUsed();
    EXPECT_EQ(rendererOf(struck)->material, shared) << "play goes on with the slot as it was";
    EXPECT_EQ(struck->localScale(), size);
}

TEST_F(FailureMoment, ALevelRestartPutsTheSlotBack) {
    toInPlay(false);
    eng::GameObject* struck = slots()[3];
    aim(struck, false);
    shoot();
    runFor(1.2);
    ASSERT_NE(drawn(rendererOf(struck)), drawn(rendererOf(slots()[0])));
    gm->restartLevelClicked();
    EXPECT_EQ(rendererOf(struck)->material, rendererOf(slots()[0])->material);
}

TEST_F(FailureMoment, TheFailureSoundsOnceWhenSoundIsOnAndVibratesLongAndStrong) {
    for (const bool soundOn : {true, false}) {
        SCOPED_TRACE(soundOn ? "sound on" : "sound off");
        toInPlay(soundOn);
        // A break first: its tick is the light pulse the failure must stand out from.
        aim(slots()[0], true);
        shoot();
        ASSERT_EQ(haptics->pulses().size(), 1u);
        const eng::RecordingHaptics::Pulse tick = haptics->pulses().back();
        aim(slots()[7], false);
        shoot();
        shoot();  // a second ball in the same frame changes nothing
        runFor(1.5);
        EXPECT_EQ(plays("failure"), soundOn ? 1 : 0);
        ASSERT_EQ(haptics->pulses().size(), 2u);
        const eng::RecordingHaptics::Pulse failure = haptics->pulses().back();
        EXPECT_GE(failure.milliseconds, tick.milliseconds * 10);
        EXPECT_GE(failure.strength, tick.strength * 3.0f);
        EXPECT_LE(failure.strength, 1.0f);
        scene.reset();
    }
}

TEST_F(FailureMoment, ThePanelShowsHowFarTheStageGot) {
    toInPlay(false);
    Blocks* inner = bc->innerCircle;
    const int total = inner->partCount;
    ASSERT_GT(total, 3);
    for (int i = 0; i < 3; ++i) {
        aim(slots()[0], true);
        shoot();
    }
    ASSERT_EQ(total - inner->remainingLife, 3);
    aim(slots()[2], false);
    shoot();
    runFor(1.2);
    UiManager* ui = UiManager::instance;
    ASSERT_TRUE(ui->gameOverPanel->activeInHierarchy());
    const int percent = static_cast<int>(std::lround(300.0 / total));
    EXPECT_EQ(ui->gameOverProgressText->text, "进度 " + std::to_string(percent) + "%");
    EXPECT_NEAR(ui->gameOverProgressFill->fillAmount, 3.0f / static_cast<float>(total), 1e-5f);
    EXPECT_TRUE(ui->gameOverProgressFill->gameObject()->activeInHierarchy());
}

TEST_F(FailureMoment, BreaksTickLightlyAndALevelPulsesTwice) {
    toInPlay(false);
    const int lifeBefore = bc->innerCircle->remainingLife;
    for (int i = 0; i < 4; ++i) {
        aim(slots()[0], true);
        shoot();
        runFor(0.1);  // the held finger fires on meanwhile
    }
    const int broken = lifeBefore - bc->innerCircle->remainingLife;
    ASSERT_GE(broken, 4);
    ASSERT_EQ(static_cast<int>(haptics->pulses().size()), broken)
        << "one tick per break, nothing per shot besides";
    for (const auto& p : haptics->pulses()) {
        EXPECT_LE(p.milliseconds, 20);
        EXPECT_LE(p.strength, 0.3f);
    }
    // As after the last stage's flight: nothing breaks any more.
    gm->gameState = GameState::MENU;
    haptics->clear();
    gm->showLevelCompleted();
    ASSERT_EQ(haptics->pulses().size(), 1u);
    runFor(VibrationManager::kDoubleGapSeconds - 0.05);
    EXPECT_EQ(haptics->pulses().size(), 1u) << "the second pulse is apart from the first";
    runFor(0.1);
    ASSERT_EQ(haptics->pulses().size(), 2u);
    const auto& first = haptics->pulses()[0];
    const auto& second = haptics->pulses()[1];
    EXPECT_EQ(first.milliseconds, second.milliseconds);
    EXPECT_GT(first.strength, 0.5f) << "firm, unlike a tick";
    EXPECT_LT(first.milliseconds, VibrationManager::kFailure.milliseconds)
        << "short, unlike the failure";
    runFor(1.0);
    EXPECT_EQ(haptics->pulses().size(), 2u);
}

TEST_F(FailureMoment, VibrationSwitchedOffIsStillAtEveryMoment) {
    eng::Store::shared().setInt("vibration", 0);
    toInPlay(false);
    aim(slots()[0], true);
    shoot();
    aim(slots()[4], false);
    shoot();
    ASSERT_EQ(gm->gameState, GameState::MENU);
    gm->showLevelCompleted();
    runFor(0.5);
    EXPECT_TRUE(haptics->pulses().empty());
    EXPECT_EQ(haptics->requests(), 0);
}

}  // namespace
