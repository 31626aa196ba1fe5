#include "engine/sound/SdlAudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <dlfcn.h>
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace eng {

namespace {

constexpr int kChannels = 16;

#ifdef __EMSCRIPTEN__
void silenceAlsa() {}  // the browser has Web Audio, no ALSA

// SDL's Web Audio output is a script processor whose callback mixes on the page's main thread,
// about 40 times a second. A processor cut from the output gets no callbacks, so a silent game
// costs nothing there; the context itself keeps running, so the next sound needs no gesture.
void connectWebOutput(bool connected) {
    // clang-format off
    EM_ASM({
        const audio = Module['SDL2'] && Module['SDL2'].audio;
        const node = audio && audio.scriptProcessorNode;
        if (!node || !!audio.ringshotConnected === !!$0) return;
        if ($0) node['connect'](Module['SDL2'].audioContext['destination']);
        else node['disconnect']();
        audio.ringshotConnected = !!$0;
    }, connected);
    // clang-format on
}
#else
// ALSA prints its own complaints to stderr when there is no sound card, before SDL tries the
// next driver; the game says once that it plays without sound, so ALSA is asked to keep quiet.
// SDL loads the same library later and shares its handler.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa)
        return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&quietAlsa);
    // Kept loaded: the handler must outlive every ALSA call.
}
#endif

int mixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

std::unique_ptr<SdlAudioOutput> SdlAudioOutput::open(const std::string& directory,
                                                     std::string& error) {
    silenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
#ifdef __EMSCRIPTEN__
    // SDL connected its processor when it opened the device.
    EM_ASM({
        if (Module['SDL2'] && Module['SDL2'].audio)
            Module['SDL2'].audio.ringshotConnected = true;
    });
#endif
    std::unique_ptr<SdlAudioOutput> out(new SdlAudioOutput());
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec)) {
        const std::filesystem::path& path = entry.path();
        const std::string name = path.stem().string();
        // WAV or Ogg Vorbis, clips and music alike (the browser's clips are Ogg).
        const bool music = name == kMusicClip;
        if (path.extension() != ".wav" && path.extension() != ".ogg")
            continue;
        if (music) {
            if (out->music_)
                continue;  // one music: the first file found
            out->music_ = Mix_LoadMUS(path.string().c_str());
            if (!out->music_)
                Log::error("cannot load the music " + path.string() + ": " + Mix_GetError());
            continue;
        }
        if (out->chunks_.count(name))
            continue;  // one clip a name: the first file found
        if (Mix_Chunk* chunk = Mix_LoadWAV(path.string().c_str()))
            out->chunks_[name] = chunk;
        else
            Log::error("cannot load the sound " + path.string() + ": " + Mix_GetError());
    }
    if (out->chunks_.empty() && !out->music_) {
        error = "no sounds in " + directory;
        return nullptr;  // the destructor closes the device
    }
    if (out->music_) {
        Mix_VolumeMusic(0);
        Mix_PlayMusic(out->music_, -1);
    }
    return out;
}

SdlAudioOutput::~SdlAudioOutput() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : chunks_)
        Mix_FreeChunk(chunk);
    if (music_)
        Mix_FreeMusic(music_);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioOutput::chunk(const std::string& clip) const {
    const auto it = chunks_.find(clip);
    return it == chunks_.end() ? nullptr : it->second;
}

void SdlAudioOutput::playClip(const std::string& clip, float volume) {
    Mix_Chunk* c = chunk(clip);
    if (!c)
        return;
    // Quick breaks overlap; when every channel is busy the oldest one gives way.
    int channel = Mix_PlayChannel(-1, c, 0);
    if (channel < 0) {
        Mix_HaltChannel(Mix_GroupOldest(-1));
        channel = Mix_PlayChannel(-1, c, 0);
    }
    if (channel < 0)
        return;
    Mix_Volume(channel, mixVolume(volume));
    lastChannel_ = channel;
#ifdef __EMSCRIPTEN__
    connectWebOutput(true);
#endif
}

void SdlAudioOutput::setMusicMuted(bool muted) {
    musicMuted_ = muted;
    Mix_VolumeMusic(muted ? 0 : mixVolume(kMusicVolume));
#ifdef __EMSCRIPTEN__
    // The sound switched off: the browser's output stops mixing until the next sound. The
    // music stands where it was (a desktop's runs on muted) and the clips end here.
    if (muted)
        Mix_HaltChannel(-1);
    connectWebOutput(!muted);
#endif
}

void SdlAudioOutput::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

bool installDeviceAudio(const std::string& soundDirectory) {
    std::string error;
    std::unique_ptr<SdlAudioOutput> out = SdlAudioOutput::open(soundDirectory, error);
    if (!out) {
        Log::info("playing without sound: " + error);
        return false;
    }
    const AudioOutput& before = AudioOutput::shared();
    out->setMusicMuted(before.musicMuted());
    out->setPaused(before.paused());
    AudioOutput::setShared(std::move(out));
    return true;
}

}  // namespace eng
