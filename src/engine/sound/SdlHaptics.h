#pragma once

#include <memory>

#include "engine/audio/Haptics.h"

typedef struct _SDL_Haptic SDL_Haptic;

namespace eng {

// A rumble on the first haptic device SDL finds.
class SdlHaptics : public Haptics {
  public:
    // Null when there is no haptic device or it cannot rumble.
    static std::unique_ptr<SdlHaptics> open();
    ~SdlHaptics() override;

    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void vibrate(int milliseconds, float strength) override;

  private:
    explicit SdlHaptics(SDL_Haptic* device) : device_(device) {}

    SDL_Haptic* device_ = nullptr;
};

// Puts the device haptics in place when there is one; otherwise nothing changes, silently.
bool installDeviceHaptics();

}  // namespace eng
