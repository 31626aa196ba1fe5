#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#ifndef __EMSCRIPTEN__
#include <latch>
#include <thread>
#endif

#include "app/GameApp.h"
#include "app/LevelChecker.h"
#include "engine/CommandLine.h"
#include "engine/Log.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/sound/SdlAudioOutput.h"
#include "engine/sound/SdlHaptics.h"
#include "engine/window/Window.h"

#ifndef __EMSCRIPTEN__
#include "tuning_view/SettingsPanelView.h"
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/Store.h"
#include "engine/web/WebHaptics.h"
#include "engine/web/WebStorage.h"

namespace {
GameApp* browserApp = nullptr;
}

// The page reads stored values and the run report through these (the browser tests check a
// reload keeps what was stored, and what the scripted play did).
extern "C" EMSCRIPTEN_KEEPALIVE int ringshot_store_int(const char* key) {
    return eng::Store::shared().getInt(key, -1);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* ringshot_report() {
    static std::string text;
    text = browserApp ? browserApp->report().dump() : std::string("{}");
    return text.c_str();
}
#endif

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

// The windowed game: the window, its renderer and one frame's work, shared by the desktop
// loop and the browser's main loop.
class WindowedRun {
  public:
    WindowedRun(GameApp& app, const eng::Options& options, const std::string& contentDir)
        : app_(app), options_(options), contentDir_(contentDir) {}
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;
    ~WindowedRun() {
        if (attached_)
            app_.scene().draw = nullptr;
        window_.eventFilter = nullptr;
        // The sound and haptic devices close before the window takes SDL down.
        eng::AudioOutput::setShared(nullptr);
        eng::Haptics::setShared(nullptr);
    }

    // Opens the window and its renderer; false (the message logged) when no window or GL
    // context can be made. `waitForFont` returns once the font has been looked up, which the
    // renderer needs; the window opens before that.
    bool open(const std::function<void()>& waitForFont) {
        std::string error;
        int width = 540;
        int height = 960;
        if (options_.size) {
            width = options_.size->width;
            height = options_.size->height;
        }
        // A frame at full size uses the window's own multisampled buffer; a scaled one is
        // drawn (and multisampled) in the renderer's buffer, so the window needs none.
        const bool full = options_.renderScale >= 1.0 ||
                          (options_.renderScale <= 0.0 && static_cast<double>(width) * height <=
                                                              eng::Renderer::kMultisampledPixels);
        renderer_.renderScale = static_cast<float>(options_.renderScale);
        renderer_.multisamples = options_.msaa;
        if (!window_.open("Ringshot", width, height, error, full ? options_.msaa : 0)) {
            eng::Log::error(error);
            return false;
        }
        renderer_.setProgramCacheDirectory(programCacheDir());
        waitForFont();
        if (!renderer_.init(error)) {
            eng::Log::error(error);
            return false;
        }
        renderer_.setTextureDirectory(contentDir_ + "/textures");
        // The stage in play stands about 8 m from the camera and the next one about 22 m:
        // the next one shows as a soft shape in the sky, so the captions above it stay
        // readable.
        renderer_.fogStart = 8.5f;
        renderer_.fogEnd = 24.0f;
#ifndef __EMSCRIPTEN__
        // The tuning panel draws over the game's frame and takes the pointer while it shows.
        if (options_.tuning) {
            if (tuningView_.init(window_, error))
                window_.eventFilter = [this](const SDL_Event& e) {
                    return tuningView_.processEvent(e);
                };
            else
                eng::Log::error(error);
        }
#endif
        return true;
    }

    // Once the game is made: its scene draws through this window.
    void attach() {
        app_.scene().draw = [this] {
            renderer_.render(app_.scene(), window_.drawableWidth(), window_.drawableHeight());
#ifndef __EMSCRIPTEN__
            tuningView_.draw(window_.drawableWidth(), window_.drawableHeight());
#endif
        };
        attached_ = true;
        last_ = SDL_GetPerformanceCounter();
    }

    // Steps, draws and shows one frame; false once the run is over.
    bool frame() {
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = std::min(kMaxWindowedStep,
                                  static_cast<float>(static_cast<double>(now - last_) / frequency));
        last_ = now;
        app_.frame(dt, [&](eng::Input& input) { open_ = window_.pollEvents(input); });
        app_.drawCalls().add(renderer_.stats().drawCalls);
        const bool over = app_.finished() || !open_;
        // The last frame is read back before it is shown.
        const std::string& screenshot = app_.options().screenshotFile;
        if (!screenshot.empty() && over) {
            std::string writeError;
            const eng::png::Picture picture =
                renderer_.readPixels(window_.drawableWidth(), window_.drawableHeight());
            if (!eng::png::writeFile(screenshot, picture, writeError)) {
                eng::Log::error("cannot write the screenshot: " + writeError);
                rc_ = 1;
            }
        }
        window_.present();
        if (!firstFrameShown_)
            firstFrameShown();
        return !over;
    }

    int rc() const {
        return rc_;
    }

  private:
    // Start-up ends here; bench/startup_memory.py times the process to the log line.
    void firstFrameShown() {
        firstFrameShown_ = true;
        window_.finishFrames();
        eng::Log::info("first frame drawn");
        // The devices open once the loading screen shows (a sound device can take long to
        // open); the audio output takes over the music's mute the scene has set.
        eng::installDeviceAudio(contentDir_ + "/sounds");
#ifdef __EMSCRIPTEN__
        eng::installWebHaptics();
#else
        eng::installDeviceHaptics();
#endif
    }

    GameApp& app_;
    const eng::Options& options_;
    std::string contentDir_;
    eng::Window window_;
    eng::Renderer renderer_;
#ifndef __EMSCRIPTEN__
    // The developer tuning panel stays out of the browser build.
    SettingsPanelView tuningView_;
#endif
    Uint64 last_ = 0;
    bool open_ = true;
    bool attached_ = false;
    bool firstFrameShown_ = false;
    int rc_ = 0;
};

#ifdef __EMSCRIPTEN__
// The browser calls one frame per animation frame; the page learns of the first one.
void browserFrame(void* run) {
    static bool first = true;
    if (first) {
        first = false;
        EM_ASM(if (Module.ringshotFirstFrame) Module.ringshotFirstFrame(););
    }
    if (!static_cast<WindowedRun*>(run)->frame())
        emscripten_cancel_main_loop();
}
#endif

// Makes the game (`setup`) and runs it in a window. On the desktop the setup runs on a thread
// of its own while the window and its GL context open here: the context is most of the
// start-up in the driver, and neither needs the other. No game code runs on this thread until
// the setup has ended. The browser has no threads to spare: it makes the game first.
// `setupRc` is the setup's result; the window's own failures return 1.
int runWindowed(GameApp& app, const eng::Options& options, const std::string& contentDir,
                const std::function<int()>& setup, int& setupRc) {
#ifdef __EMSCRIPTEN__
    setupRc = setup();
    if (setupRc != GameApp::kExitOk)
        return setupRc;
    // The browser owns the loop and main returns into it: the run outlives this call.
    auto* run = new WindowedRun(app, options, contentDir);
    if (!run->open([] {}))
        return 1;
    run->attach();
    emscripten_set_main_loop_arg(browserFrame, run, 0, 1);
    return 0;
#else
    setupRc = GameApp::kExitOk;
    WindowedRun run(app, options, contentDir);
    // Declared after the run, so it is joined before the run closes, on every way out.
    std::latch fontFound(1);
    std::jthread making([&] {
        eng::Font::findDefault();
        fontFound.count_down();
        setupRc = setup();
    });
    if (!run.open([&] { fontFound.wait(); }))
        return 1;
    making.join();
    if (setupRc != GameApp::kExitOk)
        return setupRc;
    run.attach();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    for (;;) {
        const Uint64 start = SDL_GetPerformanceCounter();
        if (!run.frame())
            break;
        // Keep to about 60 frames per second where vsync does not.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < 1.0 / 60.0)
            SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
    }
    return run.rc();
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Only tests read the log's lines back; a long session must not pile them up.
    eng::Log::setKeepLines(false);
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
    if (parsed.options.checkLevels) {
        return LevelChecker::run(parsed.options.contentDir.empty() ? defaultContentDir(argv[0])
                                                                   : parsed.options.contentDir,
                                 parsed.options.reportFile);
    }
#ifdef __EMSCRIPTEN__
    // The browser's main loop goes on after main returns.
    static GameApp app;
    browserApp = &app;
    eng::WebStorage::install();
#else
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
#endif
    GameApp::Platform platform{parsed.options.storeDir.empty() ? defaultStoreDir() : std::string(),
                               defaultContentDir(argv[0])};
    moveStoreOfEarlierBuilds(platform.defaultStoreDir);
    const std::string contentDir =
        parsed.options.contentDir.empty() ? platform.defaultContentDir : parsed.options.contentDir;
    const auto setup = [&] { return app.setup(parsed.options, platform); };
    int runRc = GameApp::kExitOk;
    if (parsed.options.headless) {
        // Headless runs keep the recording stand-ins of the sound and haptic devices.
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
