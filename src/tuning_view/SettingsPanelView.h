#pragma once

#include <array>
#include <string>

union SDL_Event;

namespace eng {
class Window;
}
class SettingsManager;

// Draws the developer tuning panel with Dear ImGui over the game, on the game's own GLES 3
// context, and feeds it the device events. It shows the panel's controls as they stand and
// changes them through their setters, which run the panel's operations. Sized for a portrait
// phone screen: type and controls scale with the drawable height, large enough for a finger.
// Nothing is drawn and no event is taken while the panel's canvas is hidden.
class SettingsPanelView {
  public:
    SettingsPanelView() = default;
    ~SettingsPanelView();
    SettingsPanelView(const SettingsPanelView&) = delete;
    SettingsPanelView& operator=(const SettingsPanelView&) = delete;

    // Starts Dear ImGui on the window's context; false with `error` when it cannot.
    bool init(eng::Window& window, std::string& error);
    // Hands a device event to the panel; true when the panel takes it from the game (any
    // pointer, finger or key event while the canvas shows).
    bool processEvent(const SDL_Event& event);
    // Draws the canvas of `SettingsManager::instance` when it shows; call after the game's
    // frame, before the buffers are swapped. Sizes in drawable pixels.
    void draw(int drawableWidth, int drawableHeight);

  private:
    void buildFonts(int drawableHeight);
    void drawCanvas(SettingsManager& panel, float width, float height);
    void drawTabs(SettingsManager& panel);
    void drawColorPage(SettingsManager& panel);
    void drawCameraPage(SettingsManager& panel);
    void drawGeneralPage(SettingsManager& panel);
    void drawDisplayPage(SettingsManager& panel);

    void trackPointer(const SDL_Event& event);

    bool started_ = false;
    // The pointer as the panel's events left it, in window points: a finger or a mouse.
    // It stands in for SDL's mouse state, which a window without focus does not report.
    bool pointerKnown_ = false;
    bool pointerDown_ = false;
    bool pressedSinceFrame_ = false;
    float pointerX_ = 0.0f;
    float pointerY_ = 0.0f;
    int fontHeight_ = 0;  // the drawable height the fonts were built for
    float unit_ = 16.0f;  // font size in pixels; every size of the panel follows it
    // Text being typed into the panel's fields; taken from the model while not edited.
    std::array<std::array<char, 32>, 3> cameraText_{};
    std::array<char, 16> levelText_{};
};
