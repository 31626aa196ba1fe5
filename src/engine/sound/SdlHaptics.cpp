/*
 * Finds a haptic device that can rumble and hands it to the shared Haptics slot. A successful open
 * leaves both the device and SDL's haptic subsystem to the object, whose destructor releases them
 * in reverse order.
 */
#include "engine/sound/SdlHaptics.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

std::unique_ptr<SdlHaptics> SdlHaptics::open() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0)
        return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* device = SDL_HapticOpen(i);
        if (!device)
            continue;
        if (SDL_HapticRumbleSupported(device) == SDL_TRUE && SDL_HapticRumbleInit(device) == 0)
            return std::unique_ptr<SdlHaptics>(new SdlHaptics(device));
        // A device that cannot rumble is closed before the next is tried, as no object owns it
        // yet.
        SDL_HapticClose(device);
    }
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

SdlHaptics::~SdlHaptics() {
    SDL_HapticClose(device_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::vibrate(int milliseconds, float strength) {
    // Zero or negative values are dropped here, before the cast to unsigned could turn a negative
    // duration into a huge one.
    if (milliseconds <= 0 || strength <= 0.0f)
        return;
    SDL_HapticRumblePlay(device_, std::min(strength, 1.0f), static_cast<Uint32>(milliseconds));
}

bool installDeviceHaptics() {
    std::unique_ptr<SdlHaptics> haptics = SdlHaptics::open();
    if (!haptics)
        return false;
    Haptics::setShared(std::move(haptics));
    return true;
}

}  // namespace eng
