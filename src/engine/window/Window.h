#pragma once

#include <string>

struct SDL_Window;

namespace eng {

class Input;

// The game's window with its GLES 3 context, and the device events that feed the input.
class Window {
  public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Returns false with a message in `error` when no window can be made.
    bool open(const std::string& title, int width, int height, std::string& error);
    // Moves this frame's events into `input`; returns false once the window is closed.
    bool pollEvents(Input& input);
    void clearAndPresent(float r, float g, float b);
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    void (*glClearColor_)(float, float, float, float) = nullptr;
    void (*glClear_)(unsigned int) = nullptr;
    void (*glViewport_)(int, int, int, int) = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool sdlStarted_ = false;
};

}  // namespace eng
