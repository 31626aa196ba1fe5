// The shipped sounds and the device output: SDL's dummy audio driver stands in for a sound
// card, an unknown driver for a machine without one.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/Haptics.h"
#include "engine/sound/SdlAudioOutput.h"
#include "engine/sound/SdlHaptics.h"

namespace {

const std::string kSounds = RINGSHOT_SOUNDS_DIR;
const std::vector<std::string> kBreaks = {"glassBreak1", "glassBreak2", "glassBreak3",
                                          "glassBreak4", "glassBreak5"};

struct Clip {
    SDL_AudioSpec spec{};
    std::vector<std::int16_t> samples;
};

Clip decode(const std::string& name) {
    Clip clip;
    Uint8* data = nullptr;
    Uint32 length = 0;
    const std::string path = kSounds + "/" + name + ".wav";
    if (!SDL_LoadWAV(path.c_str(), &clip.spec, &data, &length)) {
        ADD_FAILURE() << "cannot decode " << path << ": " << SDL_GetError();
        return clip;
    }
    EXPECT_EQ(clip.spec.format, AUDIO_S16LSB) << name;
    clip.samples.resize(length / 2);
    std::memcpy(clip.samples.data(), data, clip.samples.size() * 2);
    SDL_FreeWAV(data);
    return clip;
}

double rms(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (std::int16_t v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size())) / 32768.0;
}

double seconds(const Clip& c) {
    return static_cast<double>(c.samples.size()) / c.spec.freq;
}

// Uses the named audio driver for the rest of the test.
class DriverTest : public ::testing::Test {
  protected:
    void use(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    void TearDown() override {
        eng::AudioOutput::setShared(nullptr);
        unsetenv("SDL_AUDIODRIVER");
    }
};

}  // namespace

TEST(ShippedSounds, BreaksAreShortAudibleMonoClipsThatDifferFromEachOther) {
    std::vector<Clip> clips;
    for (const std::string& name : kBreaks) {
        Clip c = decode(name);
        EXPECT_EQ(c.spec.channels, 1) << name;
        EXPECT_EQ(c.spec.freq, 22050) << name;
        EXPECT_GT(seconds(c), 0.2) << name;
        EXPECT_LT(seconds(c), 1.5) << name;
        EXPECT_GT(rms(c.samples), 0.02) << name;
        clips.push_back(std::move(c));
    }
    for (std::size_t a = 0; a < clips.size(); ++a) {
        for (std::size_t b = a + 1; b < clips.size(); ++b) {
            const std::size_t n = std::min(clips[a].samples.size(), clips[b].samples.size());
            double diff = 0.0;
            for (std::size_t i = 0; i < n; ++i)
                diff += std::abs(clips[a].samples[i] - clips[b].samples[i]);
            EXPECT_GT(diff / static_cast<double>(n) / 32768.0, 0.01)
                << kBreaks[a] << " sounds like " << kBreaks[b];
        }
    }
}

TEST(ShippedSounds, MusicIsAQuietSeamlessLoop) {
    const Clip music = decode(eng::SdlAudioOutput::kMusicClip);
    EXPECT_EQ(music.spec.channels, 1);
    EXPECT_GE(seconds(music), 15.0);
    EXPECT_LE(seconds(music), 35.0);
    EXPECT_GT(rms(music.samples), 0.02);
    // The jump from the last sample to the first is no bigger than the steps inside it.
    ASSERT_GT(music.samples.size(), 2u);
    int largestStep = 0;
    for (std::size_t i = 1; i < music.samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(music.samples[i] - music.samples[i - 1]));
    EXPECT_LE(std::abs(music.samples.front() - music.samples.back()), largestStep);
}

TEST_F(DriverTest, PlaysTheNamedClipAtTheVolumeAskedAndMutesTheMusic) {
    use("dummy");
    std::string error;
    std::unique_ptr<eng::SdlAudioOutput> out = eng::SdlAudioOutput::open(kSounds, error);
    ASSERT_NE(out, nullptr) << error;
    for (const std::string& name : kBreaks)
        EXPECT_TRUE(out->hasClip(name)) << name;
    EXPECT_FALSE(out->hasClip(eng::SdlAudioOutput::kMusicClip));
    ASSERT_TRUE(out->hasMusic());

    // Silent until the stored switch says otherwise.
    EXPECT_TRUE(out->musicMuted());
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    out->playClip("glassBreak3", 0.5f);
    const int channel = out->lastChannel();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_GetChunk(channel), out->chunk("glassBreak3"));
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);

    out->playClip("noSuchClip", 1.0f);
    EXPECT_EQ(out->lastChannel(), channel);
    out->playClip("glassBreak1", 7.0f);  // clamped
    EXPECT_EQ(Mix_Volume(out->lastChannel(), -1), MIX_MAX_VOLUME);

    out->setMusicMuted(false);
    EXPECT_FALSE(out->musicMuted());
    EXPECT_GT(Mix_VolumeMusic(-1), 0);
    EXPECT_LT(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);  // under the breaks
    out->setMusicMuted(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);  // muted, not stopped
}

TEST_F(DriverTest, APauseHoldsTheMusicAndTheBreaksAndTheReturnLetsThemGoOn) {
    use("dummy");
    std::string error;
    std::unique_ptr<eng::SdlAudioOutput> out = eng::SdlAudioOutput::open(kSounds, error);
    ASSERT_NE(out, nullptr) << error;
    out->setMusicMuted(false);
    out->playClip("glassBreak1", 0.5f);
    const int channel = out->lastChannel();
    ASSERT_GE(channel, 0);

    out->setPaused(true);
    EXPECT_TRUE(out->paused());
    EXPECT_EQ(Mix_PausedMusic(), 1);
    EXPECT_EQ(Mix_Paused(channel), 1);
    out->setPaused(false);
    EXPECT_FALSE(out->paused());
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_Paused(channel), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "resumed where it stood, not stopped";
}

TEST_F(DriverTest, ManyQuickBreaksNeverRunOutOfChannels) {
    use("dummy");
    std::string error;
    std::unique_ptr<eng::SdlAudioOutput> out = eng::SdlAudioOutput::open(kSounds, error);
    ASSERT_NE(out, nullptr) << error;
    for (int i = 0; i < 40; ++i) {
        out->playClip(kBreaks[static_cast<std::size_t>(i) % kBreaks.size()], 0.5f);
        ASSERT_GE(out->lastChannel(), 0);
        EXPECT_EQ(Mix_GetChunk(out->lastChannel()),
                  out->chunk(kBreaks[static_cast<std::size_t>(i) % kBreaks.size()]));
    }
}

// The device opens after the first frame, when the scene has already applied the stored
// sound switch (and maybe paused): it starts the way the stand-in was left.
TEST_F(DriverTest, ADeviceOpenedLateTakesOverTheMusicMuteAndThePause) {
    use("dummy");
    struct Case {
        bool muted;
        bool paused;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
        eng::AudioOutput::setShared(nullptr);
        eng::AudioOutput::shared().setMusicMuted(c.muted);
        eng::AudioOutput::shared().setPaused(c.paused);
        ASSERT_TRUE(eng::installDeviceAudio(kSounds));
        auto* device = dynamic_cast<eng::SdlAudioOutput*>(&eng::AudioOutput::shared());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->musicMuted(), c.muted);
        EXPECT_EQ(Mix_VolumeMusic(-1) == 0, c.muted) << c.muted << c.paused;
        EXPECT_EQ(Mix_PausedMusic() == 1, c.paused) << c.muted << c.paused;
    }
    eng::AudioOutput::setShared(nullptr);
}

TEST_F(DriverTest, WithoutADeviceTheRecordingStandInStaysAndSaysSo) {
    use("noSuchDriver");
    eng::AudioOutput::setShared(nullptr);
    eng::AudioOutput* before = &eng::AudioOutput::shared();
    const std::size_t lines = eng::Log::lines().size();
    EXPECT_FALSE(eng::installDeviceAudio(kSounds));
    EXPECT_EQ(&eng::AudioOutput::shared(), before);
    EXPECT_NE(dynamic_cast<eng::RecordingAudioOutput*>(&eng::AudioOutput::shared()), nullptr);
    int infos = 0;
    for (std::size_t i = lines; i < eng::Log::lines().size(); ++i)
        infos += eng::Log::lines()[i].find("playing without sound") != std::string::npos ? 1 : 0;
    EXPECT_EQ(infos, 1);
}

TEST_F(DriverTest, AFolderWithoutSoundsKeepsTheStandInToo) {
    use("dummy");
    const std::string empty = std::string(RINGSHOT_TEST_TMP) + "/nosounds";
    std::filesystem::create_directories(empty);
    std::ofstream(empty + "/broken.wav") << "not a wave file";
    EXPECT_FALSE(eng::installDeviceAudio(empty));
    EXPECT_NE(dynamic_cast<eng::RecordingAudioOutput*>(&eng::AudioOutput::shared()), nullptr);
    // The device was given back: a real output opens afterwards.
    std::string error;
    EXPECT_NE(eng::SdlAudioOutput::open(kSounds, error), nullptr) << error;
}

TEST(DeviceHaptics, NoHapticDeviceLeavesTheRecordingOneSilently) {
    eng::Haptics::setShared(nullptr);
    eng::Haptics* before = &eng::Haptics::shared();
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0)
        GTEST_SKIP() << "this machine has a haptic device";
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    const std::size_t lines = eng::Log::lines().size();
    EXPECT_FALSE(eng::installDeviceHaptics());
    EXPECT_EQ(&eng::Haptics::shared(), before);
    EXPECT_EQ(eng::Log::lines().size(), lines);
    eng::Haptics::shared().vibrate(30, 0.5f);
}
