#pragma once

#include <memory>

#include "engine/audio/Haptics.h"

namespace eng {

// Vibration through the browser's navigator.vibrate, where the browser has it (phones'
// Chrome and Firefox; desktop browsers and Safari ignore it).
class WebHaptics : public Haptics {
  public:
    // The browser has no strength: every pulse is the device's own. A pulse that would end
    // before the one running does is not sent (the browser would cut the longer one short,
    // and many breaks in one frame would each cost a call into the browser).
    void vibrate(int milliseconds, float strength) override;

  private:
    double until_ = 0.0;  // when the running pulse ends, ms of emscripten_get_now
};

// Puts the browser's vibration in place when the browser has one; else nothing changes.
bool installWebHaptics();

}  // namespace eng
