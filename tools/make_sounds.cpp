// Synthesises the game's sounds as 16-bit mono WAV files: eight glass breaks that climb in
// pitch (glassBreak1..8), the failure, stage and level completion, a coin, a button press and a
// refusal; and a gentle background loop as Ogg Vorbis (bgm.ogg). Fixed seeds, so a rerun
// writes the same files.
//
//   make_sounds [OUTPUT_DIR]              (default: the source tree's content/sounds)
//   make_sounds --ogg-clips OUTPUT_DIR    the effect clips alone, as Ogg Vorbis (the browser's
//                                         smaller download); no music

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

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
// faster. `loose` detunes each partial a little, for the scattered pieces.
void ping(std::vector<float>& out, int at, float freq, float amp, float decay, Rng& rng,
          bool loose) {
    static constexpr float kRatios[] = {1.0f, 2.32f, 3.87f, 5.41f};
    for (float ratio : kRatios) {
        const float f = freq * ratio * (loose ? rng.range(0.98f, 1.02f) : 1.0f);
        if (f > kRate * 0.45f)
            continue;
        const float a = amp / (ratio * ratio);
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

// A short fade keeps the end from clicking.
void fadeOut(std::vector<float>& out) {
    const std::size_t fade = std::min<std::size_t>(kRate / 50, out.size());
    for (std::size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

// A break: a bright crack of filtered noise, a ringing ping at the clip's pitch that carries
// most of the energy, and a shower of quieter, higher pieces over the tail.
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
        out[static_cast<std::size_t>(i)] += 0.5f * prevOut * std::exp(-t * 90.0f);
    }
    ping(out, 0, baseFreq, 0.9f, 9.0f, rng, false);
    for (int k = 0; k < pings; ++k) {
        // Most pieces land early; a few ring out later, always above the clip's own pitch so
        // that the pitch a listener hears is the clip's.
        const float when = std::pow(rng.next(), 1.8f) * seconds * 0.6f;
        const float f = baseFreq * rng.range(1.3f, 2.6f);
        ping(out, static_cast<int>(when * kRate), f, rng.range(0.06f, 0.14f),
             rng.range(18.0f, 32.0f), rng, true);
    }
    fadeOut(out);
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

// A tone whose pitch glides from `from` to `to` Hz, with a soft attack and an exponential
// decay; `buzz` adds odd harmonics (a square-ish edge) for the warning sounds.
void tone(std::vector<float>& out, double start, double length, float from, float to, float amp,
          float decay, float buzz) {
    const auto at = static_cast<std::size_t>(start * kRate);
    const auto n = static_cast<std::size_t>(length * kRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < n && at + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float k = static_cast<float>(i) / static_cast<float>(n);
        const float f = from * std::pow(to / from, k);
        phase += 2.0 * kPi * f / kRate;
        const auto w = static_cast<float>(phase);
        const float env = std::min(1.0f, t / 0.004f) * std::exp(-decay * t) *
                          std::min(1.0f, (static_cast<float>(length) - t) / 0.01f);
        const float v =
            std::sin(w) + buzz * (std::sin(3.0f * w) / 3.0f + std::sin(5.0f * w) / 5.0f);
        out[at + i] += amp * env * v;
    }
}

std::vector<float> silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

// The failure: a low thud under a falling, buzzing two-note "uh-oh".
std::vector<float> failure() {
    std::vector<float> out = silence(0.75f);
    tone(out, 0.0, 0.25, 140.0f, 60.0f, 0.8f, 10.0f, 0.0f);
    tone(out, 0.0, 0.22, 392.0f, 370.0f, 0.45f, 4.0f, 0.6f);
    tone(out, 0.2, 0.5, 311.0f, 233.0f, 0.5f, 3.5f, 0.6f);
    fadeOut(out);
    normalise(out, 0.8f);
    return out;
}

// A bright rising arpeggio; the level's is longer and ends on a held chord.
std::vector<float> arpeggio(const std::vector<int>& notes, double step, double hold) {
    const double length = step * static_cast<double>(notes.size()) + hold;
    std::vector<float> out = silence(static_cast<float>(length));
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const float f = midiFreq(notes[k]);
        const bool last = k + 1 == notes.size();
        tone(out, step * static_cast<double>(k), last ? hold + step : step * 2.5, f, f, 0.45f,
             last ? 3.0f : 8.0f, 0.15f);
        tone(out, step * static_cast<double>(k), 0.3, f * 2.0f, f * 2.0f, 0.12f, 14.0f, 0.0f);
    }
    if (hold > 0.3) {
        for (int n : {notes.front(), notes.front() + 4, notes.front() + 7})
            tone(out, step * static_cast<double>(notes.size()), hold, midiFreq(n), midiFreq(n),
                 0.18f, 2.5f, 0.0f);
    }
    fadeOut(out);
    normalise(out, 0.75f);
    return out;
}

// A coin: two quick high pings a fourth apart ("ka-ching").
std::vector<float> coin() {
    std::vector<float> out = silence(0.35f);
    tone(out, 0.0, 0.08, midiFreq(95), midiFreq(95), 0.5f, 20.0f, 0.0f);
    tone(out, 0.06, 0.29, midiFreq(100), midiFreq(100), 0.6f, 12.0f, 0.0f);
    fadeOut(out);
    normalise(out, 0.7f);
    return out;
}

// A button press: a short soft pop.
std::vector<float> button() {
    std::vector<float> out = silence(0.07f);
    tone(out, 0.0, 0.07, 900.0f, 500.0f, 0.6f, 60.0f, 0.0f);
    fadeOut(out);
    normalise(out, 0.6f);
    return out;
}

// A refusal: two short low buzzes ("nuh-uh").
std::vector<float> refusal() {
    std::vector<float> out = silence(0.3f);
    tone(out, 0.0, 0.11, 220.0f, 200.0f, 0.5f, 6.0f, 0.9f);
    tone(out, 0.14, 0.14, 175.0f, 160.0f, 0.5f, 6.0f, 0.9f);
    fadeOut(out);
    normalise(out, 0.7f);
    return out;
}

// Ogg Vorbis at `quality` (-0.1..1). For the music (`loop`) the comments LOOPSTART and
// LOOPLENGTH mark the whole file as the loop, so the mixer wraps at the exact sample, whatever
// padding the encoder leaves.
bool writeOgg(const std::filesystem::path& path, const std::vector<float>& samples, float quality,
              bool loop) {
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, kRate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "ringshot make_sounds");
    if (loop) {
        vorbis_comment_add_tag(&comment, "LOOPSTART", "0");
        vorbis_comment_add_tag(&comment, "LOOPLENGTH", std::to_string(samples.size()).c_str());
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x52534854);  // a fixed serial: reruns write the same bytes
    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    auto writePage = [&f](const ogg_page& p) {
        f.write(reinterpret_cast<const char*>(p.header), p.header_len);
        f.write(reinterpret_cast<const char*>(p.body), p.body_len);
    };
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);
    constexpr std::size_t kChunk = 4096;
    bool done = false;
    for (std::size_t at = 0; !done;) {
        const std::size_t n = std::min(kChunk, samples.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(at), n, buffer[0]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage(page);
                    done = done || ogg_page_eos(&page) != 0;
                }
            }
        }
        if (n == 0)
            done = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return static_cast<bool>(f);
}

// The break series climbs a major pentatonic scale from C6, one step a clip, so a stream of
// quick breaks rises and then rings on at the top.
constexpr int kBreakNotes[] = {84, 86, 88, 91, 93, 96, 98, 100};

}  // namespace

int main(int argc, char** argv) {
    const bool oggClips = argc > 1 && std::string(argv[1]) == "--ogg-clips";
    if (oggClips && argc != 3) {
        std::cerr << "make_sounds: --ogg-clips needs an output folder\n";
        return 2;
    }
    const int dirArg = oggClips ? 2 : 1;
    const std::filesystem::path dir = argc > dirArg ? std::filesystem::path(argv[dirArg])
                                                    : std::filesystem::path(RINGSHOT_SOUNDS_DIR);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int written = 0;
    // The breaks ring up to E7 with overtones above: a quality that keeps them bright.
    constexpr float kClipQuality = 0.4f;
    auto wav = [&](const std::string& name, const std::vector<float>& samples) {
        const auto path = dir / (name + (oggClips ? ".ogg" : ".wav"));
        if (!(oggClips ? writeOgg(path, samples, kClipQuality, false) : writeWav(path, samples))) {
            std::cerr << "make_sounds: cannot write " << path << "\n";
            return false;
        }
        ++written;
        return true;
    };
    for (std::size_t i = 0; i < std::size(kBreakNotes); ++i) {
        // Each clip is cut differently: how many pieces ring and how long.
        const auto seed = static_cast<std::uint32_t>(0x9e3779b9u * (i + 1));
        const float seconds = 0.45f + 0.03f * static_cast<float>(i);
        if (!wav("glassBreak" + std::to_string(i + 1),
                 glassBreak(seed, midiFreq(kBreakNotes[i]), 6 + static_cast<int>(i), seconds)))
            return 1;
    }
    if (!wav("failure", failure()) || !wav("stageCompleted", arpeggio({72, 76, 79}, 0.08, 0.25)) ||
        !wav("levelCompleted", arpeggio({72, 76, 79, 84, 88}, 0.09, 0.7)) || !wav("coin", coin()) ||
        !wav("button", button()) || !wav("refusal", refusal()))
        return 1;
    if (oggClips) {
        std::cout << "make_sounds: wrote " << written << " files to " << dir.string() << "\n";
        return 0;
    }
    std::filesystem::remove(dir / "bgm.wav", ec);
    if (!writeOgg(dir / "bgm.ogg", music(), 0.3f, true)) {
        std::cerr << "make_sounds: cannot write " << (dir / "bgm.ogg") << "\n";
        return 1;
    }
    std::cout << "make_sounds: wrote " << written + 1 << " files to " << dir.string() << "\n";
    return 0;
}
