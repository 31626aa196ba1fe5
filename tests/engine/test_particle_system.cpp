/*
 * Steps a scene holding one particle system and adds up what it reports as streamed each frame.
 * The same tests run at 30, 60 and 144 frames a second, because the totals must follow game time
 * and not the number of frames.
 */
#include <gtest/gtest.h>

#include "engine/ParticleSystem.h"
#include "engine/Scene.h"

namespace {

struct Emission {
    float frameSeconds;
};

class ParticleStream : public ::testing::TestWithParam<Emission> {
  protected:
    // Steps the scene for `seconds` and returns the particles streamed meanwhile.
    int streamFor(double seconds) {
        int total = 0;
        // The small margin keeps rounding in the summed frame times from adding a whole extra
        // frame.
        const double end = scene.clock().time() + seconds - 1e-6;
        while (scene.clock().time() < end) {
            scene.step(GetParam().frameSeconds);
            total += system->streamedThisFrame();
        }
        return total;
    }

    eng::Scene scene;
    eng::ParticleSystem* system =
        scene.createObject("sparkle")->addComponent<eng::ParticleSystem>();
};

TEST_P(ParticleStream, LoopingSystemStreamsAtItsRateUntilStopped) {
    system->loop = true;
    system->duration = 0.2f;
    system->emissionRate = 90.0f;
    system->play();
    // 90 a second over 2 seconds is 180; the tolerance of 2 allows for the frame at either end.
    EXPECT_NEAR(streamFor(2.0), 180, 2) << "a looping system outlasts its duration";
    EXPECT_TRUE(system->isPlaying());

    system->stop();
    // No step lies between, so stop() itself must clear the count.
    EXPECT_EQ(system->streamedThisFrame(), 0);
    EXPECT_EQ(streamFor(1.0), 0);
    EXPECT_FALSE(system->isPlaying());

    system->play();
    EXPECT_NEAR(streamFor(1.0), 90, 2) << "a new play streams again";
    system->gameObject()->setActive(false);
    EXPECT_EQ(system->streamedThisFrame(), 0) << "an inactive system emits nothing";
    EXPECT_EQ(streamFor(0.5), 0);
}

TEST_P(ParticleStream, OneShotSystemEndsAfterItsDurationAndNeverStreams) {
    system->duration = 0.4f;
    system->play();
    EXPECT_EQ(streamFor(0.3), 0);
    EXPECT_TRUE(system->isPlaying());
    // 0.3 and 0.2 seconds together pass the duration of 0.4.
    streamFor(0.2);
    EXPECT_FALSE(system->isPlaying());
    EXPECT_EQ(system->playCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ParticleStream,
                         ::testing::Values(Emission{1.0f / 30.0f}, Emission{1.0f / 60.0f},
                                           Emission{1.0f / 144.0f}));

}  // namespace
