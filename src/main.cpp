#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
#include <emscripten/html5.h>

#include "engine/Store.h"
#include "engine/render/Gl.h"
#include "engine/web/EdgeCadence.h"
#include "engine/web/WebHaptics.h"
#include "engine/web/WebStorage.h"
#include "ui/LoadingPanel.h"

namespace {
GameApp* browserApp = nullptr;
// The page's hidden/touched notices reach the run through these.
std::function<void()> pageHidden;
std::function<void()> pageTouched;
std::function<void()> soundsArrived;
bool soundsHere = false;
std::function<void()> texturesArrived;
bool texturesSettled = false;
std::function<bool(const char*)> showsPicture;
}  // namespace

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

// The page was hidden or closed: the game pauses now, not when frames come again.
extern "C" EMSCRIPTEN_KEEPALIVE void ringshot_page_hidden() {
    if (pageHidden)
        pageHidden();
}

// The player touched the page after it came back: the pause that hiding made ends.
extern "C" EMSCRIPTEN_KEEPALIVE void ringshot_page_touched() {
    if (pageTouched)
        pageTouched();
}

// The sound files have reached /content/sounds (the page fetches them after the first frame):
// the sound device opens on them. Until then the game plays silent.
extern "C" EMSCRIPTEN_KEEPALIVE void ringshot_sounds_arrived() {
    soundsHere = true;
    if (soundsArrived)
        soundsArrived();
}

// The late pictures have reached /content/textures, or will not come (the page could not
// fetch them): the renderer looks again for what it found missing, the loading screen lets go.
extern "C" EMSCRIPTEN_KEEPALIVE void ringshot_textures_arrived() {
    texturesSettled = true;
    if (texturesArrived)
        texturesArrived();
}

// 1 when the named picture draws as a picture, 0 as plain colour (the browser tests ask).
extern "C" EMSCRIPTEN_KEEPALIVE int ringshot_shows_picture(const char* name) {
    return showsPicture && showsPicture(name) ? 1 : 0;
}

// This tab handed the game to another: its frames stop for good, nothing shows under its card.
extern "C" EMSCRIPTEN_KEEPALIVE void ringshot_page_handed_over() {
    emscripten_cancel_main_loop();
}
#endif

namespace {

#ifndef __EMSCRIPTEN__
// Descriptors 0-2 that the caller left closed are opened on /dev/null before anything else:
// the next file the game opens (the log, the store) would take their place, and what goes
// to stdout (host messages) would land in it.
void openClosedStandardDescriptors() {
    const char* const names[] = {"standard input", "standard output", "standard error"};
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
        eng::Log::info(std::string(names[fd]) + " was closed; it reads or writes /dev/null");
    }
}
#endif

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

// Where defaultStoreDir() is, without making the folder as SDL does: --help only names it.
// SDL's rule on Linux (XDG_DATA_HOME, else ~/.local/share); elsewhere SDL's own answer.
std::string defaultStoreDirName() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    std::string base;
    std::string below = "/";
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        base = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = home;
        below = "/.local/share/";
    } else {
        return {};
    }
    if (base.back() == '/')
        below.erase(0, 1);
    return base + below + "ringshot/";
#else
    return defaultStoreDir();
#endif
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
        // The automatic choice goes by the drawable's pixels: in the browser the page's size
        // times its density (a 2x phone has no multisampling: it doubled the frame's fill).
#ifdef __EMSCRIPTEN__
        const double density = std::max(1.0, emscripten_get_device_pixel_ratio());
#else
        const double density = 1.0;
#endif
        const bool full = options_.renderScale >= 1.0 ||
                          (options_.renderScale <= 0.0 &&
                           static_cast<double>(width) * height * density * density <=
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
            if (options_.tuning)
                renderer_.forgetGlState();  // the panel draws with GL state of its own
#endif
        };
        attached_ = true;
        last_ = SDL_GetPerformanceCounter();
#ifdef __EMSCRIPTEN__
        // A page that fetches some pictures after the first frame holds the loading screen
        // until they are in (or cannot be had): what follows it may show any of them.
        texturesArrived = [this] { renderer_.forgetMissingTextures(); };
        showsPicture = [this](const char* name) { return renderer_.hasTexture(name); };
        if (app_.game().loadingPanel && EM_ASM_INT(return Module.ringshotTexturesLater ? 1 : 0;))
            app_.game().loadingPanel->holdWhile = [] { return !texturesSettled; };
        // Only the player's touch ends a pause that hiding the page began.
        window_.eventFilter = [this](const SDL_Event& e) {
            return heldByPage_ && e.type == SDL_WINDOWEVENT &&
                   e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        };
#endif
    }

    // Steps, draws and shows one frame; false once the run is over.
    bool frame() {
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = std::min(kMaxWindowedStep,
                                  static_cast<float>(static_cast<double>(now - last_) / frequency));
        last_ = now;
#ifdef __EMSCRIPTEN__
        // Before this frame's draws: the read then waits for no drawing of this frame.
        collectEdges();
#endif
        app_.frame(dt, [&](eng::Input& input) {
            open_ = window_.pollEvents(input);
#ifdef __EMSCRIPTEN__
            if (resumeNext_) {
                resumeNext_ = false;
                input.focusChanged(true);
            }
            if (input.pointerPressedThisFrame() || input.pointerReleasedThisFrame() ||
                input.focusLostThisFrame() || input.focusGainedThisFrame())
                edgeCadence_.nudge();
#endif
        });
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
#ifdef __EMSCRIPTEN__
        if (edgeCadence_.due())
            sampleEdges();
#endif
        window_.present();
        if (!firstFrameShown_)
            firstFrameShown();
        return !over;
    }

#ifdef __EMSCRIPTEN__
    // The page is hidden: one frame steps now with the focus gone, so the pause (and its
    // silence) starts at once; browsers run no frames for a hidden page. The pause then holds,
    // whatever focus notices come, until the player touches the page again.
    void pageHidden() {
        heldByPage_ = true;
        app_.frame(0.0f, [&](eng::Input& input) {
            open_ = window_.pollEvents(input);
            input.focusChanged(false);
        });
    }
    void pageTouched() {
        if (!heldByPage_)
            return;
        heldByPage_ = false;
        resumeNext_ = true;
    }
#endif

    int rc() const {
        return rc_;
    }

  private:
#ifdef __EMSCRIPTEN__
    // The page around a 9:16 game on a taller or wider screen takes the colours of the game's
    // top and bottom rows at their left ends (the sky, the ground, clear of the road in the
    // middle), so no black bars show. The two pixels go into a pixel buffer, read once a fence
    // says the GPU wrote them; as that read still waits on the GPU process in some browsers,
    // EdgeCadence keeps reads rare while the colours hold.
    void sampleEdges() {
        const int w = window_.drawableWidth();
        const int h = window_.drawableHeight();
        const int barred = EM_ASM_INT({
            const r = innerHeight / Math.max(1, innerWidth);
            return Math.abs(r - 16 / 9) > 0.02 ? 1 : 0;
        });
        if (edgeFence_ || !barred || w <= 0 || h <= 0)
            return;
        if (!edgeBuffer_) {
            glGenBuffers(1, &edgeBuffer_);
            glBindBuffer(GL_PIXEL_PACK_BUFFER, edgeBuffer_);
            glBufferData(GL_PIXEL_PACK_BUFFER, 8, nullptr, GL_STREAM_READ);
        } else {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, edgeBuffer_);
        }
        // With a pack buffer bound, the last argument is an offset into it.
        glReadPixels(1, h - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glReadPixels(1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, reinterpret_cast<void*>(4));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        edgeFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    // Hands the page the sampled colours once they are in; never waits.
    void collectEdges() {
        if (!edgeFence_)
            return;
        const GLenum state = glClientWaitSync(edgeFence_, 0, 0);
        if (state == GL_TIMEOUT_EXPIRED)
            return;
        glDeleteSync(edgeFence_);
        edgeFence_ = nullptr;
        if (state == GL_WAIT_FAILED)
            return;
        unsigned char px[8] = {};
        glBindBuffer(GL_PIXEL_PACK_BUFFER, edgeBuffer_);
        EM_ASM({ GLctx.getBufferSubData(GLctx.PIXEL_PACK_BUFFER, 0, HEAPU8.subarray($0, $0 + 8)); },
               px);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        const auto rgb = [](const unsigned char* c) { return (c[0] << 16) | (c[1] << 8) | c[2]; };
        const int top = rgb(px);
        const int bottom = rgb(px + 4);
        const bool changed = top != edgeTop_ || bottom != edgeBottom_;
        edgeCadence_.read(changed);
        if (!changed)
            return;  // the page's background stays: no restyle, no repaint
        edgeTop_ = top;
        edgeBottom_ = bottom;
        EM_ASM(
            {
                if (Module.ringshotEdges)
                    Module.ringshotEdges($0, $1);
            },
            top, bottom);
    }
    GLuint edgeBuffer_ = 0;
    GLsync edgeFence_ = nullptr;
    eng::EdgeCadence edgeCadence_;
    int edgeTop_ = -1;  // the colours the page has, 0xRRGGBB; -1 before the first read
    int edgeBottom_ = -1;
    bool heldByPage_ = false;
    bool resumeNext_ = false;
#endif
    // Start-up ends here; bench/startup_memory.py times the process to the log line.
    void firstFrameShown() {
        firstFrameShown_ = true;
        window_.finishFrames();
        eng::Log::info("first frame drawn");
        // The devices open once the loading screen shows (a sound device can take long to
        // open); the audio output takes over the music's mute the scene has set.
#ifdef __EMSCRIPTEN__
        // A page that fetches the sounds after the first frame says when they are there.
        const std::string sounds = contentDir_ + "/sounds";
        soundsArrived = [sounds] { eng::installDeviceAudio(sounds); };
        if (soundsHere || !EM_ASM_INT(return Module.ringshotSoundsLater ? 1 : 0;))
            soundsArrived();
        eng::installWebHaptics();
#else
        eng::installDeviceAudio(contentDir_ + "/sounds");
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
    if (!static_cast<WindowedRun*>(run)->frame()) {
        emscripten_cancel_main_loop();
        pageHidden = nullptr;
        pageTouched = nullptr;
        EM_ASM(if (Module.ringshotEnded) Module.ringshotEnded(0););
    }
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
    pageHidden = [run] { run->pageHidden(); };
    pageTouched = [run] { run->pageTouched(); };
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

namespace {

int runMain(int argc, char** argv) {
    // Only tests read the log's lines back; a long session must not pile them up.
    eng::Log::setKeepLines(false);
    const eng::CommandLine::Result parsed = eng::CommandLine::parse(argc, argv);
    if (!parsed.ok()) {
        std::cerr << "ringshot: " << parsed.error << "\n" << eng::CommandLine::usageHint();
        return GameApp::kExitBadInput;
    }
    if (parsed.options.help) {
        const std::string store = defaultStoreDirName();
        std::cout << eng::CommandLine::usage() << "\nsaved settings: "
                  << (store.empty() ? std::string("none (no per-user data folder here)")
                                    : store + "settings.db")
                  << "\n  (--store DIR keeps them elsewhere; delete the file to start fresh)\n";
        return 0;
    }
    if (parsed.options.headless && !parsed.options.screenshotFile.empty()) {
        std::cerr << "ringshot: --screenshot draws a frame, which a --headless run does not do "
                     "(use SDL_VIDEODRIVER=offscreen without a display)\n"
                  << eng::CommandLine::usageHint();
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
    // The connection made here is the one the window opens on, before any other thread runs.
    if (!parsed.options.headless) {
        std::string noDisplay;
        if (!eng::Window::connectDisplay(noDisplay)) {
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

}  // namespace

int main(int argc, char** argv) {
#ifndef __EMSCRIPTEN__
    openClosedStandardDescriptors();
#endif
    const int rc = runMain(argc, argv);
#ifdef __EMSCRIPTEN__
    // The page cannot see main's result: it is told, and shows the message written before.
    if (rc != 0)
        EM_ASM(
            {
                if (Module.ringshotEnded)
                    Module.ringshotEnded($0);
            },
            rc);
#endif
    return rc;
}
