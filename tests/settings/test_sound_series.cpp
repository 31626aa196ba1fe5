/*
 * Checks how SoundManager steps through its clips when breaks follow each other quickly, using a
 * bare scene and a recording output. Each playSound moves the index on until the last clip, and
 * half a second without a break sets it back to -1. The tests advance scene time with runUntil and
 * read the clips from the recorder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "settings/SoundManager.h"

namespace {

class SoundSeries : public ::testing::TestWithParam<float> {
  protected:
    void SetUp() override {
        auto out = std::make_unique<eng::RecordingAudioOutput>();
        audio = out.get();
        eng::AudioOutput::setShared(std::move(out));
        scene = std::make_unique<eng::Scene>();
        eng::GameObject* go = scene->createObject("SoundManager");
        sound = go->addComponent<SoundManager>();
        sound->source = scene->createObject("EffectSource", go)->addComponent<eng::AudioSource>();
        sound->soundClipList = {"c0", "c1", "c2", "c3"};
        sound->IS_SOUND_ON = true;
    }
    void TearDown() override {
        // The scene goes first, so its audio source is destroyed while the output still exists.
        scene.reset();
        eng::AudioOutput::setShared(nullptr);
    }
    void runUntil(double t) {
        // The tolerance keeps rounding in the summed frame times from adding a step. Time can
        // still end past t by up to a frame, about 0.033 s at the longest.
        while (scene->clock().time() + 1e-9 < t)
            scene->step(GetParam());
    }
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& p : audio->plays())
            out.push_back(p.clip);
        return out;
    }

    std::unique_ptr<eng::Scene> scene;
    SoundManager* sound = nullptr;
    eng::RecordingAudioOutput* audio = nullptr;
};

TEST_P(SoundSeries, QuickBreaksStepThroughTheClipsAndAPauseStartsAgain) {
    double t = 0.0;
    for (int i = 0; i < 6; ++i) {
        runUntil(t);
        sound->playSound();
        t += 0.2;
    }
    EXPECT_EQ(played(), (std::vector<std::string>{"c0", "c1", "c2", "c3", "c3", "c3"}));
    for (const auto& p : audio->plays())
        EXPECT_FLOAT_EQ(p.volume, 0.5f);

    runUntil(1.0 + 0.6);
    EXPECT_EQ(sound->currentSoundIndex(), -1);
    sound->playSound();
    EXPECT_EQ(played().back(), "c0");

    // A break just inside the half second still continues the series.
    runUntil(1.6 + 0.45);
    // Both breaks can come up to a frame late, so the gap lies between about 0.417 and 0.483 s,
    // still under the half second.
    sound->playSound();
    EXPECT_EQ(played().back(), "c1");
    runUntil(2.05 + 0.45);
    EXPECT_EQ(sound->currentSoundIndex(), 1) << "the pause counts from the last break";
    runUntil(2.05 + 0.55);
    EXPECT_EQ(sound->currentSoundIndex(), -1);
}

TEST_P(SoundSeries, WithSoundOffNothingPlaysAndTheSeriesStays) {
    sound->playSound();
    sound->playSound();
    sound->soundOnOff(false);
    sound->playSound();
    // Two plays leave the index at 1, and the silent third call neither records a clip nor moves
    // it.
    EXPECT_EQ(sound->currentSoundIndex(), 1);
    EXPECT_EQ(audio->plays().size(), 2u);
    // The pause ends the series even while sound is off.
    runUntil(1.0);
    EXPECT_EQ(sound->currentSoundIndex(), -1);
}

TEST_P(SoundSeries, AnEmptyClipListPlaysNothing) {
    sound->soundClipList.clear();
    sound->playSound();
    EXPECT_TRUE(audio->plays().empty());
    EXPECT_EQ(sound->currentSoundIndex(), -1);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SoundSeries,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

}  // namespace
