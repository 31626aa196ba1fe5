#pragma once

#include <functional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace eng {

class Input;

// The game's window with its GLES 3 context, and the device events that feed the input.
// The game area keeps 9:16 inside the window (bars fill the rest); pointer positions reach
// the input in pixels of that area, y from its bottom edge.
class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Returns false with a message in `error` when no window or no GLES 3 context can be
    // made, or when SDL is on its offscreen or dummy driver without SDL_VIDEODRIVER asking for
    // it (SDL takes that fallback quietly when a display connection fails, and the game would
    // run unseen). With SDL_VIDEODRIVER=offscreen it needs no display (Mesa makes the context
    // through EGL on a pbuffer surface). Opens on the connection connectDisplay() made, when
    // it was called. `samples`: multisampling of the window's buffer where the driver offers it
    // (else none).
    bool open(const std::string& title, int width, int height, std::string& error, int samples = 4);
    // Starts SDL's video on a real display and keeps it started for open(), so the window
    // needs no second connection that could fail. Tries Wayland (WAYLAND_DISPLAY) and X11
    // (DISPLAY), each once more when all fail; a driver chosen through SDL_VIDEODRIVER is
    // taken as it is. False with the display and the reason in `error`. What the display
    // libraries print while trying is kept off stderr, so call it before other threads write.
    static bool connectDisplay(std::string& error);
    // Moves this frame's events into `input`; returns false once the window is closed.
    bool pollEvents(Input& input);
    // Shows the frame drawn since the last call and returns once the frame before it is
    // drawn, so at most one frame is in the driver's hands while the next one is made: a
    // software rasteriser or an offscreen surface takes frames as fast as they come and draws
    // them later, and every frame it holds keeps all its draw data (tens of MB in play), so
    // memory would grow with the queue. (Waiting for the frame itself would keep less, but
    // the next frame could then not be made while this one is drawn.) WebGL cannot wait on a
    // fence, and the browser's one frame per animation frame bounds the queue: there it does
    // nothing, as the page shows the frame when the animation frame returns (SDL's swap there
    // only asks WebGL whether the context is lost; a fence polled and dropped each frame cost
    // three WebGL calls).
    void present();
    // Returns once every frame presented so far is drawn (in the browser, at once).
    void finishFrames();

    // Sees every device event before the input does; returning true keeps the event from
    // the input (an overlay that has the pointer). Unset: every event goes to the input.
    std::function<bool(const SDL_Event&)> eventFilter;
    // For drawing layers that talk to SDL and GL themselves.
    SDL_Window* sdlWindow() const { return window_; }
    void* glContext() const { return context_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels of the GL surface; more than width() x height() on high-density screens.
    int drawableWidth() const;
    int drawableHeight() const;

  private:
    void feedScreenSize(Input& input) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void* frameInFlight_ = nullptr;  // GLsync of the frame presented last
    int width_ = 0;
    int height_ = 0;
    bool sdlStarted_ = false;
    // The finger that is the pointer: the first one down; others are ignored until it lifts.
    long long finger_ = kNoFinger;
    static constexpr long long kNoFinger = -1;
};

}  // namespace eng
