/*
 * Runs the settings row in a full scene, with recording objects in place of real sound and
 * haptics. The switches go from the shared store into SoundManager and VibrationManager at launch,
 * and a click on a switch button changes the manager, the stored value and the picture. Tests call
 * launch() before they touch the panel, because it builds the scene and sets the panel pointer.
 * Opening and closing take half a second of scene time, so most checks of a finished state wait
 * that long plus a small margin.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Values.h"
#include "engine/Store.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "settings/SettingsPanel.h"
#include "settings/SoundManager.h"
#include "settings/VibrationManager.h"
#include "support/GameFixture.h"

namespace {

class SettingsRowTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        auto out = std::make_unique<eng::RecordingAudioOutput>();
        // The raw pointer is taken before the move, because the shared slot owns the recorder from
        // then on. The haptics below follow the same order.
        audio = out.get();
        eng::AudioOutput::setShared(std::move(out));
        auto h = std::make_unique<eng::RecordingHaptics>();
        haptics = h.get();
        eng::Haptics::setShared(std::move(h));
    }
    void TearDown() override {
        // The base goes first, so the recorders are still in place while it cleans up. The raw
        // pointers must not be used once the shared slots are cleared.
        GameFixture::TearDown();
        eng::AudioOutput::setShared(nullptr);
        eng::Haptics::setShared(nullptr);
    }
    void launch() {
        // The old scene goes before the new one is built, but the store is left alone, so a second
        // launch in a test acts as a restart with saved switches. The panel is fetched again
        // because the old pointer belonged to the old scene.
        scene.reset();
        build();
        step();
        panel = SettingsPanel::instance;
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(SoundManager::instance, nullptr);
        ASSERT_NE(VibrationManager::instance, nullptr);
    }
    // A true result does not mean the panel acted, since it can ignore a click while animating.
    // The name must belong to an object with a button, as neither lookup is checked.
    bool click(const char* name) { return scene->find(name)->getComponent<eng::Button>()->click(); }
    void wait(double seconds) { runUntil(scene->clock().time() + seconds); }
    bool rowOpen() const {
        return panel->soundButton->gameObject()->activeSelf() &&
               panel->vibrationButton->gameObject()->activeSelf();
    }
    // This is not the opposite of rowOpen: with one button shown and the other hidden, both are
    // false.
    bool rowClosed() const {
        return !panel->soundButton->gameObject()->activeSelf() &&
               !panel->vibrationButton->gameObject()->activeSelf();
    }
    // Waits out any running animation (the row closes itself at start-up), then opens it.
    void openRow() {
        wait(0.5 + 2 * dt);
        // The click toggles the row, so calling this with the row already open would close it and
        // fail the check below.
        ASSERT_TRUE(click("SettingsButton"));
        wait(0.5 + 2 * dt);
        ASSERT_TRUE(rowOpen());
        ASSERT_FALSE(panel->isAnimationRunning());
    }

    eng::RecordingAudioOutput* audio = nullptr;
    eng::RecordingHaptics* haptics = nullptr;
    SettingsPanel* panel = nullptr;
};

TEST_F(SettingsRowTest, StoredSwitchesAreAppliedAtStartUp) {
    struct Case {
        const char* what;
        int sound;  // -1: nothing stored
        int vibration;
        bool soundOn;
        bool vibrationOn;
    };
    // Only a stored 1 means on. With nothing stored, sound starts off and vibration on.
    for (const Case& c :
         {Case{"first start", -1, -1, false, true}, Case{"both flipped", 1, 0, true, false},
          Case{"not exactly 1 is off", 2, 7, false, false}}) {
        SCOPED_TRACE(c.what);
        // A new store for each case keeps the values of the case before it from leaking in.
        eng::Store::setShared(std::make_unique<eng::Store>());
        if (c.sound >= 0)
            eng::Store::shared().setInt("sound", c.sound);
        if (c.vibration >= 0)
            eng::Store::shared().setInt("vibration", c.vibration);
        launch();
        wait(0.6);
        EXPECT_EQ(SoundManager::instance->IS_SOUND_ON, c.soundOn);
        EXPECT_EQ(audio->musicMuted(), !c.soundOn);
        EXPECT_EQ(panel->soundButton->sprite, c.soundOn ? panel->soundON : panel->soundOFF);
        EXPECT_EQ(VibrationManager::instance->IS_VIBRATION_ON, c.vibrationOn);
        EXPECT_EQ(panel->vibrationButton->sprite,
                  c.vibrationOn ? panel->vibrationON : panel->vibrationOFF);
        EXPECT_FALSE(panel->isSettingsOn());
        EXPECT_TRUE(rowClosed()) << "the row starts closed";
    }
}

TEST_F(SettingsRowTest, ButtonsFlipTheStoredSwitchesAndTheNextLaunchKeepsThem) {
    launch();
    openRow();
    ASSERT_TRUE(click("SoundButton"));
    // The fallback is the opposite of the expected value, here and in the later reads, so a
    // missing key cannot pass for a saved one.
    EXPECT_EQ(eng::Store::shared().getInt("sound", 0), 1);
    EXPECT_TRUE(SoundManager::instance->IS_SOUND_ON);
    EXPECT_FALSE(audio->musicMuted());
    EXPECT_EQ(panel->soundButton->sprite, "sound_on");

    ASSERT_TRUE(click("VibrationButton"));
    EXPECT_EQ(eng::Store::shared().getInt("vibration", 1), 0);
    EXPECT_FALSE(VibrationManager::instance->IS_VIBRATION_ON);
    EXPECT_EQ(panel->vibrationButton->sprite, "vibration_off");

    launch();
    EXPECT_TRUE(SoundManager::instance->IS_SOUND_ON);
    EXPECT_FALSE(audio->musicMuted());
    EXPECT_FALSE(VibrationManager::instance->IS_VIBRATION_ON);

    openRow();
    ASSERT_TRUE(click("SoundButton"));
    EXPECT_EQ(eng::Store::shared().getInt("sound", 1), 0);
    EXPECT_TRUE(audio->musicMuted());
    EXPECT_FALSE(SoundManager::instance->IS_SOUND_ON);
}

TEST_F(SettingsRowTest, SettingsButtonIsIgnoredDuringTheHalfSecondAnimation) {
    launch();
    wait(0.6);
    ASSERT_TRUE(click("SettingsButton"));
    EXPECT_TRUE(panel->isSettingsOn()) << "the flag flips at once";
    EXPECT_TRUE(rowOpen());
    // At 0.4 s the opening is still running, so the next click, which would otherwise close the
    // row, must change nothing.
    wait(0.4);
    ASSERT_TRUE(click("SettingsButton"));
    EXPECT_TRUE(panel->isSettingsOn()) << "ignored while animating";
    wait(0.1 + 2 * dt);
    EXPECT_FALSE(panel->isAnimationRunning());
    EXPECT_FLOAT_EQ(panel->soundButton->color.a, 1.0f);
    EXPECT_FLOAT_EQ(panel->vibrationButton->color.a, 1.0f);

    ASSERT_TRUE(click("SettingsButton"));
    EXPECT_FALSE(panel->isSettingsOn());
    // At 0.45 s of the 0.5 s closing, the sound button is already transparent but still active.
    // The later wait of 0.05 s plus two frames passes the end.
    wait(0.45);
    EXPECT_TRUE(rowOpen()) << "buttons fade out before they go";
    EXPECT_FLOAT_EQ(panel->soundButton->color.a, 0.0f) << "sound fades first, 0.1 s to 0.4 s";
    wait(0.05 + 2 * dt);
    EXPECT_TRUE(rowClosed());
    EXPECT_FALSE(panel->isAnimationRunning());
}

TEST_F(SettingsRowTest, HideOnAClosedRowPlaysTheClosingAgainAndStaysClosed) {
    launch();
    wait(0.6);
    panel->hideSettingsPanel();
    EXPECT_FALSE(panel->isSettingsOn());
    EXPECT_TRUE(panel->isAnimationRunning());
    wait(0.5 + 2 * dt);
    EXPECT_TRUE(rowClosed());
    EXPECT_FALSE(panel->isAnimationRunning());

    openRow();
    panel->hideSettingsPanel();
    wait(0.5 + 2 * dt);
    EXPECT_TRUE(rowClosed());
    EXPECT_FALSE(panel->isSettingsOn());
}

TEST_F(SettingsRowTest, VibrationIsRequestedOnlyWhenTheSwitchIsOn) {
    launch();
    VibrationManager::instance->doVibrate();
    EXPECT_EQ(haptics->requests(), 1) << "on by default";
    openRow();
    ASSERT_TRUE(click("VibrationButton"));
    // The count must stay at 1 while the switch is off, and reach 2 once the second click has
    // turned it on again.
    VibrationManager::instance->doVibrate();
    EXPECT_EQ(haptics->requests(), 1);
    ASSERT_TRUE(click("VibrationButton"));
    VibrationManager::instance->doVibrate();
    EXPECT_EQ(haptics->requests(), 2);
}

}  // namespace
