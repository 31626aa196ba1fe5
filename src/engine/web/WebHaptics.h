#pragma once

#include <memory>

#include "engine/audio/Haptics.h"

namespace eng {

// Vibration through the browser's navigator.vibrate, where the browser has it (phones'
// Chrome and Firefox; desktop browsers and Safari ignore it).
class WebHaptics : public Haptics {
  public:
    // The browser has no strength: every pulse is the device's own.
    void vibrate(int milliseconds, float strength) override;
};

// Puts the browser's vibration in place when the browser has one; else nothing changes.
bool installWebHaptics();

}  // namespace eng
