#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <latch>
#include <thread>

#include "app/GameApp.h"
#include "engine/CommandLine.h"
#include "engine/Log.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/sound/SdlAudioOutput.h"
#include "engine/sound/SdlHaptics.h"
#include "engine/window/Window.h"
#include "tuning_view/SettingsPanelView.h"

namespace {

std::string defaultContentDir(const char* argv0) {
    // Beside the program first (an installed game), else the source tree it was built from.
    std::error_code ec;
    const auto exe = std::filesystem::weakly_canonical(std::filesystem::path(argv0), ec);
    for (const auto& dir :
         {exe.parent_path() / "content", exe.parent_path().parent_path() / "content"}) {
        if (std::filesystem::is_directory(dir / "levels", ec))
            return dir.string();
    }
    return RINGSHOT_SOURCE_CONTENT_DIR;
}

// The per-user data folder named once, with no organisation folder above it:
// ~/.local/share/ringshot/ on Linux, the app's own storage on a phone.
std::string defaultStoreDir() {
    char* path = SDL_GetPrefPath("", "ringshot");
    if (!path)
        return {};
    std::string dir(path);
    SDL_free(path);
    return dir;
}

// Where the driver's compiled shader programs are kept between runs: the per-user cache
// folder (XDG), none when there is no home.
std::string programCacheDir() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache)
        return (std::filesystem::path(cache) / "ringshot" / "programs").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (std::filesystem::path(home) / ".cache" / "ringshot" / "programs").string();
    return {};
}

// Earlier builds kept the store one folder deeper, in ringshot/ringshot/. A store found there
// moves up (with its journal, which may hold the latest writes) unless one is already in place.
void moveStoreOfEarlierBuilds(const std::string& storeDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dir(storeDir);
    const fs::path old = dir / "ringshot";
    if (storeDir.empty() || fs::exists(dir / "settings.db", ec) ||
        !fs::is_regular_file(old / "settings.db", ec)) {
        return;
    }
    for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"}) {
        if (!fs::exists(old / name, ec))
            continue;
        fs::rename(old / name, dir / name, ec);
        if (ec) {
            eng::Log::error("cannot move the saved settings from " + (old / name).string() + ": " +
                            ec.message());
            return;
        }
    }
    fs::remove(old, ec);  // only when nothing else is left in it
    eng::Log::info("saved settings moved up from " + old.string());
}

int runHeadless(GameApp& app) {
    const float dt = static_cast<float>(app.options().dt);
    while (!app.finished())
        app.frame(dt);
    return 0;
}

// Longest frame step of a windowed run: a stall (a slow first frame, a dragged window)
// must not throw the game a second ahead at once.
constexpr float kMaxWindowedStep = 0.1f;

// Makes the game (`setup`, on a thread of its own) while the window and its GL context open
// here: the context is most of the start-up in the driver, and neither needs the other. No game
// code runs on this thread until the setup has ended. `setupRc` is the setup's result; the
// window's own failures return 1. The font is looked up there first, as the renderer needs it.
int runWindowed(GameApp& app, const eng::Options& options, const std::string& contentDir,
                const std::function<int()>& setup, int& setupRc) {
    setupRc = GameApp::kExitOk;
    // Joined on every way out of here.
    std::latch fontFound(1);
    std::jthread making([&] {
        eng::Font::findDefault();
        fontFound.count_down();
        setupRc = setup();
    });
    eng::Window window;
    // The sound and haptic devices close before the window takes SDL down, on every way out.
    struct CloseDevices {
        ~CloseDevices() {
            eng::AudioOutput::setShared(nullptr);
            eng::Haptics::setShared(nullptr);
        }
    } closeDevices;
    std::string error;
    int width = 540;
    int height = 960;
    if (options.size) {
        width = options.size->width;
        height = options.size->height;
    }
    if (!window.open("Ringshot", width, height, error)) {
        eng::Log::error(error);
        return 1;
    }
    eng::Renderer renderer;
    renderer.setProgramCacheDirectory(programCacheDir());
    fontFound.wait();
    if (!renderer.init(error)) {
        eng::Log::error(error);
        return 1;
    }
    renderer.setTextureDirectory(contentDir + "/textures");
    // The stage in play stands about 8 m from the camera and the next one about 22 m: the
    // next one shows as a soft shape in the sky, so the captions above it stay readable.
    renderer.fogStart = 8.5f;
    renderer.fogEnd = 24.0f;
    // The tuning panel draws over the game's frame and takes the pointer while it shows.
    SettingsPanelView tuningView;
    if (options.tuning) {
        if (tuningView.init(window, error))
            window.eventFilter = [&](const SDL_Event& e) { return tuningView.processEvent(e); };
        else
            eng::Log::error(error);
    }
    making.join();
    if (setupRc != GameApp::kExitOk)
        return setupRc;
    eng::Scene& scene = app.scene();
    scene.draw = [&] {
        renderer.render(scene, window.drawableWidth(), window.drawableHeight());
        tuningView.draw(window.drawableWidth(), window.drawableHeight());
    };

    const std::string& screenshot = app.options().screenshotFile;
    bool open = true;
    bool firstFrameShown = false;
    Uint64 last = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    int rc = 0;
    while (open && !app.finished()) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = std::min(kMaxWindowedStep,
                                  static_cast<float>(static_cast<double>(now - last) / frequency));
        last = now;
        app.frame(dt, [&](eng::Input& input) { open = window.pollEvents(input); });
        // The last frame is read back before it is shown.
        if (!screenshot.empty() && (app.finished() || !open)) {
            std::string writeError;
            const eng::png::Picture picture =
                renderer.readPixels(window.drawableWidth(), window.drawableHeight());
            if (!eng::png::writeFile(screenshot, picture, writeError)) {
                eng::Log::error("cannot write the screenshot: " + writeError);
                rc = 1;
            }
        }
        window.present();
        if (!firstFrameShown) {
            // Start-up ends here; bench/startup_memory.py times the process to this line.
            window.finishFrames();
            eng::Log::info("first frame drawn");
            // The devices open once the loading screen shows (a sound device can take long to
            // open); the audio output takes over the music's mute the scene has set.
            eng::installDeviceAudio(contentDir + "/sounds");
            eng::installDeviceHaptics();
            firstFrameShown = true;
        }
        // Keep to about 60 frames per second where vsync does not.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < 1.0 / 60.0)
            SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    }
    scene.draw = nullptr;
    window.eventFilter = nullptr;
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    const eng::CommandLine::Result parsed = eng::CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "ringshot: " << parsed.error << "\n\n" << eng::CommandLine::usage();
        return GameApp::kExitBadInput;
    }
    if (parsed.options.help) {
        const std::string store = defaultStoreDir();
        std::cout << eng::CommandLine::usage() << "\nsaved settings: "
                  << (store.empty() ? std::string("none (no per-user data folder here)")
                                    : store + "settings.db")
                  << "\n  (--store DIR keeps them elsewhere; delete the file to start fresh)\n";
        return 0;
    }
    if (parsed.options.headless && !parsed.options.screenshotFile.empty()) {
        std::cerr << "ringshot: --screenshot draws a frame, which a --headless run does not do "
                     "(use SDL_VIDEODRIVER=offscreen without a display)\n";
        return GameApp::kExitBadInput;
    }
    // SDL would quietly draw offscreen and run unseen, with no end, when there is no display.
    if (!parsed.options.headless && parsed.options.screenshotFile.empty()) {
        std::string noDisplay;
        if (!eng::Window::displayAvailable(noDisplay)) {
            std::cerr << "ringshot: " << noDisplay
                      << "\n  run with --headless for no window, or with SDL_VIDEODRIVER=offscreen "
                         "to draw without a display\n";
            return GameApp::kExitBadInput;
        }
    }
    GameApp app;
    GameApp::Platform platform{parsed.options.storeDir.empty() ? defaultStoreDir() : std::string(),
                               defaultContentDir(argv[0])};
    moveStoreOfEarlierBuilds(platform.defaultStoreDir);
    const std::string contentDir =
        parsed.options.contentDir.empty() ? platform.defaultContentDir : parsed.options.contentDir;
    const auto setup = [&] { return app.setup(parsed.options, platform); };
    int runRc = GameApp::kExitOk;
    if (parsed.options.headless) {
        if (const int rc = setup(); rc != GameApp::kExitOk)
            return rc;
        runRc = runHeadless(app);
    } else {
        int setupRc = GameApp::kExitOk;
        runRc = runWindowed(app, parsed.options, contentDir, setup, setupRc);
        if (setupRc != GameApp::kExitOk)
            return setupRc;
    }
    if (!app.writeReport())
        return 1;
    return runRc;
}
