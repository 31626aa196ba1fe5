#include "engine/window/Window.h"

#include <SDL.h>

#include "engine/Input.h"

namespace eng {

namespace {
constexpr unsigned int kColorBufferBit = 0x00004000;  // GL_COLOR_BUFFER_BIT
}

Window::~Window() {
    if (context_)
        SDL_GL_DeleteContext(context_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (sdlStarted_)
        SDL_Quit();
}

bool Window::open(const std::string& title, int width, int height, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot make a GLES 3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetSwapInterval(1);
    glClearColor_ = reinterpret_cast<void (*)(float, float, float, float)>(
        SDL_GL_GetProcAddress("glClearColor"));
    glClear_ = reinterpret_cast<void (*)(unsigned int)>(SDL_GL_GetProcAddress("glClear"));
    glViewport_ =
        reinterpret_cast<void (*)(int, int, int, int)>(SDL_GL_GetProcAddress("glViewport"));
    width_ = width;
    height_ = height;
    return true;
}

bool Window::pollEvents(Input& input) {
    bool open = true;
    SDL_Event e;
    input.setScreenSize(width_, height_);
    auto flipY = [this](int y) { return static_cast<float>(height_ - y); };
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    width_ = e.window.data1;
                    height_ = e.window.data2;
                    input.setScreenSize(width_, height_);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    input.pointerDown(static_cast<float>(e.button.x), flipY(e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    input.pointerMove(static_cast<float>(e.motion.x), flipY(e.motion.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    input.pointerUp();
                }
                break;
            case SDL_FINGERDOWN:
                input.pointerDown(e.tfinger.x * static_cast<float>(width_),
                                  static_cast<float>(height_) * (1.0f - e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                input.pointerMove(e.tfinger.x * static_cast<float>(width_),
                                  static_cast<float>(height_) * (1.0f - e.tfinger.y));
                break;
            case SDL_FINGERUP:
                input.pointerUp();
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_BACKSPACE && !e.key.repeat)
                    input.keyBackspace();
                break;
            default:
                break;
        }
    }
    return open;
}

void Window::clearAndPresent(float r, float g, float b) {
    if (glViewport_) {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        glViewport_(0, 0, w, h);
    }
    if (glClearColor_ && glClear_) {
        glClearColor_(r, g, b, 1.0f);
        glClear_(kColorBufferBit);
    }
    SDL_GL_SwapWindow(window_);
}

}  // namespace eng
