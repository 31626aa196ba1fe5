#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace eng {
class Input;
}

// The phone's life cycle as the game meets it. The game pauses when the app loses focus or
// goes to the background, and on the pause key (Escape or P); while paused the overlay
// shows, every sound holds and game time holds (the scene's time scale is 0, so tweens,
// delayed calls, physics and motion stand still). A pause that the app's leaving caused ends
// when the app returns; one the player asked for ends on the resume button or the pause key.
// Stored values need nothing here: each is written at the moment it changes.
class PausePanel : public eng::Component {
  public:
    enum class Reason { none, player, background };

    static inline PausePanel* instance = nullptr;

    eng::GameObject* overlay = nullptr;  // shown while paused; set in the scene

    // Focus, background and key notices are read in the panel's frame step, so the frame in
    // which they arrive steps at the old pace. A return from the background thus lets the
    // frame that measured the absence (a phone's app loop stands still meanwhile) step by 0:
    // nothing is made up.
    void pause(Reason reason);
    void resume();
    bool isPaused() const { return reason_ != Reason::none; }
    Reason reason() const { return reason_; }

  protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    void readInput(const eng::Input& input);

    Reason reason_ = Reason::none;
    float heldTimeScale_ = 1.0f;
};
