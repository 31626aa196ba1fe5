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
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "engine/Log.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/Haptics.h"
#include "engine/sound/SdlAudioOutput.h"
#include "engine/sound/SdlHaptics.h"

namespace {

const std::string kSounds = RINGSHOT_SOUNDS_DIR;
// The order matters: TheBreakSeriesClimbsInPitch compares each entry with the one before it and
// takes the first and last as the ends of the range.
const std::vector<std::string> kBreaks = {"glassBreak1", "glassBreak2", "glassBreak3",
                                          "glassBreak4", "glassBreak5", "glassBreak6",
                                          "glassBreak7", "glassBreak8"};
// The music is absent because it is stored as Ogg, while decode() reads only WAV files.
const std::vector<std::string> kEffects = {"failure", "stageCompleted", "levelCompleted",
                                           "coin",    "button",         "refusal"};

// Samples are interleaved when there is more than one channel. The music test fills a Clip by hand
// from Vorbis data and sets only the channels and the rate.
struct Clip {
    SDL_AudioSpec spec{};
    std::vector<std::int16_t> samples;
};

// Uses ADD_FAILURE because the fatal ASSERT macros need a function returning void. A failed load
// therefore still returns a Clip, with no samples, and the calling test carries on.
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
    // SDL gives the length in bytes and a sample takes two: 44100 bytes become 22050 samples, one
    // second of mono at 22050 Hz.
    clip.samples.resize(length / 2);
    std::memcpy(clip.samples.data(), data, clip.samples.size() * 2);
    // The buffer belongs to SDL's allocator, so it goes back through SDL_FreeWAV, and only after
    // the samples are copied.
    SDL_FreeWAV(data);
    return clip;
}

// Loudness as a share of full scale: samples that all sit at +16384 or -16384 give 0.5. An empty
// clip gives 0 instead of dividing by zero, so it fails the audibility checks.
double rms(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (std::int16_t v : s)
        sum += static_cast<double>(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size())) / 32768.0;
}

// Counts samples, not frames, so the result is right only for mono; the tests that use it also
// check for one channel.
double seconds(const Clip& c) {
    return static_cast<double>(c.samples.size()) / c.spec.freq;
}

// Energy of `samples` at `hz` (Goertzel), over a Hann window.
double energyAt(const std::vector<std::int16_t>& samples, std::size_t n, double hz, int rate) {
    // The phase the tone advances per sample, in radians: 1000 Hz at 22050 Hz gives about 0.285.
    const double w = 2.0 * M_PI * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // The window falls to zero at both ends, so cutting the clip at an arbitrary point does
        // not smear energy over neighbouring frequencies. It divides by n - 1, so n must be at
        // least 2.
        const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / (n - 1));
        const double s0 = samples[i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Squared magnitude, not normalised for length: values compare only between calls with the
    // same samples and the same n, as in pitchOf().
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The pitch a listener hears in a clip: the strongest frequency of its first 0.3 s, from a
// coarse sweep refined around the best coarse step.
double pitchOf(const Clip& clip) {
    // About 6615 samples at 22050 Hz; a shorter clip is used whole, which keeps energyAt() inside
    // the vector.
    const std::size_t n =
        std::min(clip.samples.size(), static_cast<std::size_t>(0.3 * clip.spec.freq));
    auto best = [&](double from, double to, double step) {
        double at = from;
        // Below the energy of silence, so the first step is taken and a silent clip yields `from`.
        // The strict comparison keeps the lower frequency on a tie.
        double most = -1.0;
        for (double hz = from; hz <= to; hz += step) {
            const double e = energyAt(clip.samples, n, hz, clip.spec.freq);
            if (e > most) {
                most = e;
                at = hz;
            }
        }
        return at;
    };
    // Over 0.3 s the Hann window spreads a steady tone about 6.7 Hz to either side, so a 10 Hz
    // grid, never more than 5 Hz away, still meets the peak. A tone at 1234.3 Hz gives 1230 here,
    // then 1234.5 from the sweep of 1220 to 1240. That takes some 820 evaluations instead of over
    // 15000 at the fine step.
    const double coarse = best(200.0, 8000.0, 10.0);
    return best(coarse - 10.0, coarse + 10.0, 0.5);
}

// Uses the named audio driver for the rest of the test.
class DriverTest : public ::testing::Test {
  protected:
    // SDL reads the variable when its audio starts, so call this before opening or installing an
    // output. The final 1 replaces a value already in the environment.
    void use(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }
    // Runs even after a failed ASSERT, so neither an installed device nor the driver choice leaks
    // into the next test.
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
        // 0.02 of full scale is about 34 dB below the maximum.
        EXPECT_GT(rms(c.samples), 0.02) << name;
        clips.push_back(std::move(c));
    }
    // Compares each pair once, 28 pairs for eight clips, over the length both share. The bound of
    // 0.01 means an average gap of about 328 sample steps.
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

// A stream of quick breaks steps through the series clip by clip: each one sounds higher
// than the one before, by at least a whole tone, so the stream builds up.
TEST(ShippedSounds, TheBreakSeriesClimbsInPitch) {
    double last = 0.0;
    std::string heard;
    for (const std::string& name : kBreaks) {
        const double pitch = pitchOf(decode(name));
        // Collects the pitches so far, so a failure shows the series up to the clip that broke it.
        heard += " " + std::to_string(static_cast<int>(std::lround(pitch)));
        // After a clip at 1000 Hz the next must measure above 1100. Starting from 0, the first
        // clip passes with any positive pitch.
        EXPECT_GT(pitch, last * 1.1) << name << " does not climb:" << heard;
        last = pitch;
    }
    std::cout << "break pitches (Hz):" << heard << "\n";
    // From about the first C above the treble staff to two octaves higher: bright glass.
    EXPECT_GT(pitchOf(decode(kBreaks.front())), 900.0);
    EXPECT_LT(last, 5000.0);
}

TEST(ShippedSounds, EveryEffectIsAShortAudibleClip) {
    for (const std::string& name : kEffects) {
        const Clip c = decode(name);
        EXPECT_EQ(c.spec.channels, 1) << name;
        EXPECT_GT(seconds(c), 0.03) << name;
        EXPECT_LT(seconds(c), 2.0) << name;
        EXPECT_GT(rms(c.samples), 0.02) << name;
    }
    // The failure is low and the coin high: they cannot be taken for each other.
    EXPECT_LT(pitchOf(decode("failure")), 500.0);
    EXPECT_GT(pitchOf(decode("coin")), 1500.0);
}

// The music is stored compressed and loops without a seam: decoded, it is as long as the
// loop its comments mark, and the jump from its last sample to its first is no bigger than
// the steps inside it.
TEST(ShippedSounds, MusicIsACompressedQuietSeamlessLoop) {
    const std::string path = kSounds + "/" + eng::SdlAudioOutput::kMusicClip + ".ogg";
    EXPECT_FALSE(std::filesystem::exists(kSounds + "/" + eng::SdlAudioOutput::kMusicClip + ".wav"));
    OggVorbis_File file;
    // Fatal, because a file that did not open can be neither read nor cleared below.
    ASSERT_EQ(ov_fopen(path.c_str(), &file), 0) << "cannot decode " << path;
    // The info belongs to the open file, so its values are copied out before ov_clear. The -1 asks
    // for the current stream.
    const vorbis_info* info = ov_info(&file, -1);
    ASSERT_NE(info, nullptr);
    Clip music;
    music.spec.channels = static_cast<Uint8>(info->channels);
    music.spec.freq = static_cast<int>(info->rate);
    // No sample count can equal -1, so a missing LOOPLENGTH comment fails the length check below.
    long loopLength = -1;
    if (vorbis_comment* comment = ov_comment(&file, -1)) {
        if (const char* v = vorbis_comment_query(comment, "LOOPLENGTH", 0))
            loopLength = std::atol(v);
    }
    std::vector<char> buffer(4096);
    int section = 0;
    while (true) {
        // Asks for little-endian, two-byte, signed samples. The return value is in bytes and may
        // be less than the buffer holds.
        const long got =
            ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section);
        // Zero is the end and a negative value an error; both stop the loop. Music cut short by an
        // error then no longer matches its marked loop length.
        if (got <= 0)
            break;
        const auto* pcm = reinterpret_cast<const std::int16_t*>(buffer.data());
        music.samples.insert(music.samples.end(), pcm, pcm + got / 2);
    }
    ov_clear(&file);
    // A million samples take 2,000,000 bytes, so the file would have to stay under 500,000.
    EXPECT_LT(std::filesystem::file_size(path), music.samples.size() * 2 / 4)
        << "compressed to under a quarter of its samples";
    EXPECT_EQ(loopLength, static_cast<long>(music.samples.size()));
    EXPECT_EQ(music.spec.channels, 1);
    EXPECT_GE(seconds(music), 15.0);
    EXPECT_LE(seconds(music), 35.0);
    EXPECT_GT(rms(music.samples), 0.02);
    // The jump from the last sample to the first is no bigger than the steps inside it.
    ASSERT_GT(music.samples.size(), 2u);
    int largestStep = 0;
    for (std::size_t i = 1; i < music.samples.size(); ++i)
        largestStep = std::max(largestStep, std::abs(music.samples[i] - music.samples[i - 1]));
    // If the largest step between neighbours is 900, a jump of up to 900 at the loop point passes,
    // since the music already contains one that big.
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
    // Passing -1 only reads the volume. The music already plays at volume zero, so unmuting needs
    // no new start.
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    out->playClip("glassBreak3", 0.5f);
    const int channel = out->lastChannel();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_GetChunk(channel), out->chunk("glassBreak3"));
    // MIX_MAX_VOLUME is 128, so 0.5 must arrive as 64.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);

    out->playClip("noSuchClip", 1.0f);
    // An unknown name starts nothing and leaves the last channel as it was.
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
    // Not being paused is not enough: music that had been halted would have to be caught here.
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "resumed where it stood, not stopped";
}

TEST_F(DriverTest, ManyQuickBreaksNeverRunOutOfChannels) {
    use("dummy");
    std::string error;
    std::unique_ptr<eng::SdlAudioOutput> out = eng::SdlAudioOutput::open(kSounds, error);
    ASSERT_NE(out, nullptr) << error;
    // Five rounds through the eight clips with no waiting. Each clip lasts over 0.2 s, so they
    // pile up far faster than they end.
    for (int i = 0; i < 40; ++i) {
        out->playClip(kBreaks[static_cast<std::size_t>(i) % kBreaks.size()], 0.5f);
        ASSERT_GE(out->lastChannel(), 0);
        // The channel number alone could be left from an earlier call; the chunk shows that this
        // very clip got the channel.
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

// The browser ships the clips as Ogg Vorbis: each must play as long and about as loud as its
// WAV, under the same name.
TEST_F(DriverTest, TheOggClipsPlayLikeTheirWavs) {
    use("dummy");
    const std::string oggDir = std::string(RINGSHOT_TEST_TMP) + "/oggclips";
    // Clears what an earlier run left, so the files found below were made by this one.
    std::filesystem::remove_all(oggDir);
    const std::string command =
        std::string(RINGSHOT_MAKE_SOUNDS) + " --ogg-clips " + oggDir + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::uintmax_t wavBytes = 0;
    std::uintmax_t oggBytes = 0;
    std::vector<std::string> names = kBreaks;
    names.insert(names.end(), kEffects.begin(), kEffects.end());
    for (const std::string& name : names) {
        ASSERT_TRUE(std::filesystem::exists(oggDir + "/" + name + ".ogg")) << name;
        wavBytes += std::filesystem::file_size(kSounds + "/" + name + ".wav");
        oggBytes += std::filesystem::file_size(oggDir + "/" + name + ".ogg");
    }
    // Compared as a total, because Vorbis headers weigh heavily on the shortest clips.
    EXPECT_LT(oggBytes, wavBytes / 4) << "the point of Ogg: a smaller download";
    EXPECT_FALSE(std::filesystem::exists(oggDir + "/bgm.ogg")) << "the music is shipped once";

    // Converted to the device's format, so both are measured alike.
    struct Played {
        Uint32 bytes = 0;
        double level = 0.0;
    };
    // Each call closes its output on return, so the two folders are opened one after the other. A
    // clip that did not load is left out of the map and caught by the count checks below.
    auto play = [&](const std::string& dir) {
        std::map<std::string, Played> played;
        std::string error;
        std::unique_ptr<eng::SdlAudioOutput> out = eng::SdlAudioOutput::open(dir, error);
        EXPECT_NE(out, nullptr) << error;
        if (!out)
            return played;
        for (const std::string& name : names) {
            const Mix_Chunk* c = out->chunk(name);
            if (!c)
                continue;
            // alen is in bytes, so half of it is the number of 16-bit samples.
            std::vector<std::int16_t> pcm(c->alen / 2);
            std::memcpy(pcm.data(), c->abuf, pcm.size() * 2);
            played[name] = {c->alen, rms(pcm)};
        }
        return played;
    };
    const std::map<std::string, Played> wav = play(kSounds);
    const std::map<std::string, Played> ogg = play(oggDir);
    for (const std::string& name : names) {
        ASSERT_TRUE(ogg.count(name)) << name;
        ASSERT_TRUE(wav.count(name)) << name;
        const Played& w = wav.at(name);
        const Played& o = ogg.at(name);
        // Two percent of the length: a 44100-byte clip may differ by 882 bytes. The loudness may
        // differ by a tenth, so 0.20 allows 0.18 to 0.22.
        EXPECT_NEAR(static_cast<double>(o.bytes), static_cast<double>(w.bytes), w.bytes * 0.02)
            << name;
        EXPECT_NEAR(o.level, w.level, w.level * 0.1) << name;
    }
}

TEST_F(DriverTest, WithoutADeviceTheRecordingStandInStaysAndSaysSo) {
    use("noSuchDriver");
    eng::AudioOutput::setShared(nullptr);
    eng::AudioOutput* before = &eng::AudioOutput::shared();
    // The log keeps lines from before, so only those added from here on are counted.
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
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // install looks at it. It has the right extension but cannot be decoded.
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
    // Balances the SDL_InitSubSystem above, since SDL counts subsystem starts, so the install does
    // not find haptics already running because of this probe.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    const std::size_t lines = eng::Log::lines().size();
    EXPECT_FALSE(eng::installDeviceHaptics());
    EXPECT_EQ(&eng::Haptics::shared(), before);
    // Unlike missing sound, which logs one line, missing haptics must add none.
    EXPECT_EQ(eng::Log::lines().size(), lines);
    eng::Haptics::shared().vibrate(30, 0.5f);
}
