/*
 * Opens an SDL window with a GLES 3 context, turns SDL events into calls on the input and paces
 * frames with GL fences. Video starts through startVideo, either early from connectDisplay or
 * within open. In pollEvents, positions go from window units through Letterbox to the game area,
 * and mouse and touch merge into one pointer. present keeps the latest fence in frameInFlight_
 * between calls, and finishFrames waits for that one.
 */
#include "engine/window/Window.h"

#include <algorithm>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>
#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/render/Gl.h"
#include "engine/render/Viewport.h"

namespace eng {

namespace {

#ifndef __EMSCRIPTEN__
// Long enough for any frame a software rasteriser draws; a driver that never signals does not
// hang the game.
constexpr GLuint64 kFrameWaitNanoseconds = 2'000'000'000;

// Takes the pointer by reference to clear it, so a second call does nothing. The flush bit sends
// the fence to the GPU; without it the wait could run to its time limit. The fence is deleted even
// when the wait times out.
void waitFor(void*& sync) {
    if (!sync)
        return;
    auto* fence = static_cast<GLsync>(sync);
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameWaitNanoseconds);
    glDeleteSync(fence);
    sync = nullptr;
}
#endif

// SDL's drivers that draw nowhere a player sees.
bool drawsUnseen(const char* driver) {
    // A null name means SDL has no video driver running.
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
           std::strcmp(driver, "dummy") == 0;
}

// An unset variable reads as an empty string, so callers treat unset and empty alike.
std::string environment(const char* name) {
    const char* value = SDL_getenv(name);
    return value ? value : "";
}

// Sends stderr to /dev/null while it lives: the display libraries print their own failures
// ("error: XDG_RUNTIME_DIR is invalid or not set ..."), which the game reports better.
class QuietStderr {
  public:
    QuietStderr() {
#ifndef __EMSCRIPTEN__
        // Flushed before the descriptor is switched, here and in the destructor, so buffered text
        // goes where it was meant to.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDERR_FILENO);
            // STDERR_FILENO holds its own reference after dup2, so this one is no longer needed.
            close(null);
        }
#endif
    }
    ~QuietStderr() {
#ifndef __EMSCRIPTEN__
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
#endif
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
#ifndef __EMSCRIPTEN__
    int saved_ = -1;
#endif
};

constexpr Uint32 kVideo = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// Starts SDL's video (once more, when it is already started) on a driver that shows a
// window; see Window::connectDisplay.
bool startVideo(std::string& error, bool quiet) {
    const std::string chosen = environment("SDL_VIDEODRIVER");
#ifdef __EMSCRIPTEN__
    const bool anyDriver = true;  // the page's canvas is the one display
#else
    const bool anyDriver = !chosen.empty();
#endif
    // SDL counts the starts of a subsystem: when video already runs, this only raises the count
    // and keeps the connection connectDisplay made.
    if (anyDriver || SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        if (SDL_InitSubSystem(kVideo) != 0) {
            error = std::string("cannot start SDL video: ") + SDL_GetError();
            return false;
        }
        if (anyDriver || !drawsUnseen(SDL_GetCurrentVideoDriver()))
            return true;
        SDL_QuitSubSystem(kVideo);
    }
    const std::string wayland = environment("WAYLAND_DISPLAY");
    const std::string x11 = environment("DISPLAY");
    if (wayland.empty() && x11.empty()) {
        error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
    // Each driver by name: SDL falls back to another one (offscreen) only when none is named.
    std::vector<const char*> drivers;
    // Wayland is tried before X11 when both are set.
    if (!wayland.empty())
        drivers.push_back("wayland");
    if (!x11.empty())
        drivers.push_back("x11");
    std::string reasons;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Cleared each round, so the error names the failures of the last round only.
        reasons.clear();
        for (const char* driver : drivers) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
            int rc = 0;
            if (quiet) {
                // Lives for this block only, so stderr is back as soon as the start returns.
                const QuietStderr silence;
                rc = SDL_InitSubSystem(kVideo);
            } else {
                rc = SDL_InitSubSystem(kVideo);
            }
            if (rc == 0 && !drawsUnseen(SDL_GetCurrentVideoDriver()))
                return true;
            // Video did start, but on a driver nobody sees: it is stopped before the next one is
            // tried.
            if (rc == 0)
                SDL_QuitSubSystem(kVideo);
            reasons += std::string(reasons.empty() ? "" : "; ") + driver + ": " + SDL_GetError();
        }
    }
    // Left set, the hint would hold later starts to the last driver tried.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    error = "cannot open the display";
    if (!x11.empty())
        error += " DISPLAY=" + x11;
    if (!wayland.empty())
        error += " WAYLAND_DISPLAY=" + wayland;
    error += " (" + reasons + ")";
    return false;
}

}  // namespace

// Deleting the fence is a GL call, so it comes while the context still exists; the context goes
// before its window, and SDL last. SDL_Quit shuts down every subsystem whatever its start count,
// so the starts of connectDisplay and open need no separate undoing.
Window::~Window() {
    if (context_ && frameInFlight_)
        glDeleteSync(static_cast<GLsync>(frameInFlight_));
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlStarted_)
        SDL_Quit();
}

bool Window::open(const std::string& title, int width, int height, std::string& error,
                  int samples) {
    if (width <= 0 || height <= 0) {
        error = "the window needs a positive size";
        return false;
    }
    if (!startVideo(error, false))
        return false;
    // Set before the steps below can fail, so the destructor shuts SDL down after a failed open
    // too.
    sdlStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Smooth edges with multisampling where the driver offers it, else without.
    for (const int tried : {std::max(0, samples), 0}) {
        // With samples at 4 the loop tries 4, then 0; a negative value counts as 0. The window is
        // made anew for each try because its buffer format is fixed at creation.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, tried > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, tried);
        window_ = SDL_CreateWindow(
            title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_)
            break;
        // The message is taken before the window is destroyed, as a later SDL call may replace it.
        // Clearing window_ keeps the destructor from destroying the window again.
        error = std::string("cannot make a GLES 3 context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!context_)
        return false;
    // Vsync where the driver has it; the app loop caps the rate either way.
    if (SDL_GL_SetSwapInterval(1) != 0)
        SDL_GL_SetSwapInterval(0);
    // These are window units, the ones mouse events use; on a high-density screen the drawable
    // size is larger and is asked for separately.
    SDL_GetWindowSize(window_, &width_, &height_);
    Log::info(std::string("window open on SDL's ") + SDL_GetCurrentVideoDriver() + " driver");
    // Callers go by the return value: after a success on the second try, `error` still holds the
    // message of the first.
    return true;
}

bool Window::connectDisplay(std::string& error) {
    return startVideo(error, true);
}

// Gives 0 while no window is open, as does drawableHeight.
int Window::drawableWidth() const {
    int w = 0;
    int h = 0;
    if (window_)
        SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0;
    int h = 0;
    if (window_)
        SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// The input gets the size of the letterboxed game area and not of the window, since pointer
// positions reach it in pixels of that area.
void Window::feedScreenSize(Input& input) const {
    const Viewport v = Letterbox::fit(drawableWidth(), drawableHeight());
    input.setScreenSize(v.width, v.height);
}

bool Window::pollEvents(Input& input) {
    bool open = true;
    SDL_Event e;
    // Done before any event is read, so this frame's positions are measured against the current
    // area.
    feedScreenSize(input);
    // Looks the sizes up at each call, so events that follow a resize in the same batch already
    // use the new size.
    auto toGame = [this](float x, float y) {
        return Letterbox::windowToViewport({x, y}, width_, height_, drawableWidth(),
                                           drawableHeight());
    };
    while (SDL_PollEvent(&e)) {
        // The filter is not asked about SDL_QUIT, so an overlay cannot keep the window open.
        if (e.type != SDL_QUIT && eventFilter && eventFilter(e))
            continue;
        switch (e.type) {
            case SDL_QUIT:
                // The rest of the queue is still handled before false is returned.
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    SDL_GetWindowSize(window_, &width_, &height_);
                    feedScreenSize(input);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                           e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    input.focusChanged(false);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    input.focusChanged(true);
                }
                break;
            // What a phone sends when the app leaves the screen and comes back.
            case SDL_APP_WILLENTERBACKGROUND:
                input.focusChanged(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                input.focusChanged(true);
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also makes mouse events out of touches and marks them SDL_TOUCH_MOUSEID.
                // They are skipped here and below, because the finger events already report the
                // same touch and it would count twice.
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    const Vec2 p =
                        toGame(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    input.pointerDown(p.x, p.y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    const Vec2 p =
                        toGame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                    input.pointerMove(p.x, p.y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                    input.pointerUp();
                break;
            case SDL_FINGERDOWN: {
                if (finger_ != kNoFinger)
                    break;
                finger_ = e.tfinger.fingerId;
                // Finger positions are fractions of the window: x 0.5 in a window 800 wide becomes
                // 400, the same units as a mouse position.
                const Vec2 p = toGame(e.tfinger.x * static_cast<float>(width_),
                                      e.tfinger.y * static_cast<float>(height_));
                input.pointerDown(p.x, p.y);
                break;
            }
            case SDL_FINGERMOTION: {
                if (e.tfinger.fingerId != finger_)
                    break;
                const Vec2 p = toGame(e.tfinger.x * static_cast<float>(width_),
                                      e.tfinger.y * static_cast<float>(height_));
                input.pointerMove(p.x, p.y);
                break;
            }
            case SDL_FINGERUP:
                // Another finger still down does not take over after the lift, since its motion
                // matches no stored id; the next pointer starts with a new touch.
                if (e.tfinger.fingerId != finger_)
                    break;
                finger_ = kNoFinger;
                input.pointerUp();
                break;
            case SDL_KEYDOWN:
                // A held key counts once, so holding backspace deletes no further.
                if (e.key.repeat)
                    break;
                if (e.key.keysym.sym == SDLK_BACKSPACE)
                    input.keyBackspace();
                else if (e.key.keysym.sym == SDLK_ESCAPE)
                    input.keyPress(Input::Key::escape);
                else if (e.key.keysym.sym == SDLK_p)
                    input.keyPress(Input::Key::p);
                break;
            default:
                break;
        }
    }
    return open;
}

void Window::present() {
#ifndef __EMSCRIPTEN__
    if (!window_)
        return;
    SDL_GL_SwapWindow(window_);
    if (!context_)
        return;
    // The new fence is stored before the old one is waited for. The first call stores A and waits
    // for nothing, the second stores B and waits for A, the third stores C and waits for B.
    void* previous = frameInFlight_;
    frameInFlight_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    waitFor(previous);
#endif
}

// The last fence is enough, as it signals only after all commands issued before it. waitFor clears
// frameInFlight_, so the next present has nothing to wait for.
void Window::finishFrames() {
#ifndef __EMSCRIPTEN__
    if (context_)
        waitFor(frameInFlight_);
#endif
}

}  // namespace eng
