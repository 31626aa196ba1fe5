// Synthesises the game's sounds as 16-bit mono WAV files: five glass breaks (glassBreak1..5)
// and a gentle background loop (bgm). Fixed seeds, so a rerun writes the same files.
//
//   make_sounds [OUTPUT_DIR]   (default: the source tree's content/sounds)

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;

// A small generator of our own: the standard distributions differ between libraries.
struct Rng {
    std::uint32_t state;
    float next() {  // 0..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

void put16(std::ofstream& f, std::uint16_t v) {
    f.put(static_cast<char>(v & 0xff));
    f.put(static_cast<char>(v >> 8));
}
void put32(std::ofstream& f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v & 0xffff));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}

bool writeWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    put32(f, 36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, kRate);
    put32(f, kRate * 2);
    put16(f, 2);
    put16(f, 16);
    f.write("data", 4);
    put32(f, bytes);
    for (float s : samples) {
        const float c = std::clamp(s, -1.0f, 1.0f);
        put16(f, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
    }
    return static_cast<bool>(f);
}

void normalise(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s)
        m = std::max(m, std::abs(v));
    if (m > 0.0f)
        for (float& v : s)
            v *= peak / m;
}

// A ringing glass ping: a few inharmonic partials that die away quickly, the higher ones
// faster.
void ping(std::vector<float>& out, int at, float freq, float amp, float decay, Rng& rng) {
    static constexpr float kRatios[] = {1.0f, 2.32f, 3.87f, 5.41f};
    for (float ratio : kRatios) {
        const float f = freq * ratio * rng.range(0.98f, 1.02f);
        if (f > kRate * 0.45f)
            continue;
        const float a = amp / ratio;
        const float d = decay * ratio * 0.8f;
        const float phase = rng.range(0.0f, 2.0f * kPi);
        const int n =
            std::min(static_cast<int>(out.size()) - at, static_cast<int>(kRate * 5.0f / d));
        for (int i = 0; i < n; ++i) {
            const float t = static_cast<float>(i) / kRate;
            out[static_cast<std::size_t>(at + i)] +=
                a * std::exp(-d * t) * std::sin(2.0f * kPi * f * t + phase);
        }
    }
}

// A break: a bright crack of filtered noise, then a shower of pings scattered over the tail.
std::vector<float> glassBreak(std::uint32_t seed, float baseFreq, int pings, float seconds) {
    Rng rng{seed};
    std::vector<float> out(static_cast<std::size_t>(seconds * kRate), 0.0f);
    // The crack: white noise through a one-pole high pass, over about 40 ms.
    float prevIn = 0.0f;
    float prevOut = 0.0f;
    const int crack = kRate / 25;
    for (int i = 0; i < crack; ++i) {
        const float in = rng.range(-1.0f, 1.0f);
        prevOut = 0.85f * (prevOut + in - prevIn);
        prevIn = in;
        const float t = static_cast<float>(i) / kRate;
        out[static_cast<std::size_t>(i)] += 0.9f * prevOut * std::exp(-t * 90.0f);
    }
    ping(out, 0, baseFreq, 0.6f, 14.0f, rng);
    for (int k = 0; k < pings; ++k) {
        // Most pieces land early; a few ring out later.
        const float when = std::pow(rng.next(), 1.8f) * seconds * 0.6f;
        const float f = baseFreq * rng.range(0.8f, 2.6f);
        ping(out, static_cast<int>(when * kRate), f, rng.range(0.15f, 0.45f),
             rng.range(14.0f, 30.0f), rng);
    }
    // A short fade keeps the end from clicking.
    const int fade = kRate / 50;
    for (int i = 0; i < fade; ++i)
        out[out.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / fade;
    normalise(out, 0.85f);
    return out;
}

float midiFreq(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

// Adds a note into a loop: whatever runs past the end wraps to the start, so the loop has no
// seam.
void loopNote(std::vector<float>& loop, double start, double length, float freq, float amp,
              float attack, bool bell) {
    const auto n = static_cast<std::size_t>(length * kRate);
    const auto at = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float rest = static_cast<float>(length) - t;
        float env = std::min(1.0f, t / attack) * std::min(1.0f, rest / 0.4f);
        if (bell)
            env *= std::exp(-t * 3.0f);
        const float w = 2.0f * kPi * freq * t;
        const float v = bell ? std::sin(w) + 0.25f * std::sin(2.0f * w) + 0.08f * std::sin(4.0f * w)
                             : std::sin(w) + 0.12f * std::sin(2.0f * w);
        loop[(at + i) % loop.size()] += amp * env * v;
    }
}

// Eight bars at 96 beats a minute (20 s): a soft pad under a slow bell arpeggio,
// Cmaj7 - Am7 - Fmaj7 - G6, twice, the second time with the arpeggio an octave up.
std::vector<float> music() {
    constexpr double kBeat = 60.0 / 96.0;
    constexpr int kBars = 8;
    std::vector<float> loop(static_cast<std::size_t>(kBars * 4 * kBeat * kRate), 0.0f);
    const int chords[4][4] = {
        {48, 52, 55, 59}, {45, 48, 52, 55}, {41, 45, 48, 52}, {43, 47, 50, 52}};
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 3, 2};
    for (int bar = 0; bar < kBars; ++bar) {
        const int* chord = chords[bar % 4];
        const double barStart = bar * 4 * kBeat;
        for (int k = 0; k < 4; ++k)
            loopNote(loop, barStart, 4 * kBeat + 0.8, midiFreq(chord[k] + 12), 0.10f, 0.8f, false);
        loopNote(loop, barStart, 4 * kBeat + 0.5, midiFreq(chord[0] - 12), 0.12f, 0.3f, false);
        const int lift = bar >= 4 ? 12 : 0;
        for (int e = 0; e < 8; ++e)
            loopNote(loop, barStart + e * kBeat * 0.5, 1.6, midiFreq(chord[pattern[e]] + 24 + lift),
                     e % 2 == 0 ? 0.16f : 0.11f, 0.005f, true);
    }
    normalise(loop, 0.6f);
    return loop;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(RINGSHOT_SOUNDS_DIR);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    struct Break {
        std::uint32_t seed;
        float baseFreq;
        int pings;
        float seconds;
    };
    // Each clip is cut differently: pitch, how many pieces ring and how long.
    const Break breaks[] = {{0x9e3779b9u, 2100.0f, 7, 0.55f},
                            {0x85ebca6bu, 2600.0f, 9, 0.60f},
                            {0xc2b2ae35u, 1800.0f, 6, 0.50f},
                            {0x27d4eb2fu, 3000.0f, 11, 0.65f},
                            {0x165667b1u, 2350.0f, 13, 0.70f}};
    int written = 0;
    for (std::size_t i = 0; i < std::size(breaks); ++i) {
        const Break& b = breaks[i];
        const auto path = dir / ("glassBreak" + std::to_string(i + 1) + ".wav");
        if (!writeWav(path, glassBreak(b.seed, b.baseFreq, b.pings, b.seconds))) {
            std::cerr << "make_sounds: cannot write " << path << "\n";
            return 1;
        }
        ++written;
    }
    if (!writeWav(dir / "bgm.wav", music())) {
        std::cerr << "make_sounds: cannot write " << (dir / "bgm.wav") << "\n";
        return 1;
    }
    std::cout << "make_sounds: wrote " << written + 1 << " files to " << dir.string() << "\n";
    return 0;
}
