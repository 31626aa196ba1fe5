/*
 * Keeps one shared vibration sink, a recorder until replaced; setShared() destroys the old one,
 * ending references taken from shared().
 */
#include "engine/audio/Haptics.h"

namespace eng {

namespace {

std::unique_ptr<Haptics>& sharedSlot() {
    static std::unique_ptr<Haptics> haptics = std::make_unique<RecordingHaptics>();
    return haptics;
}

}  // namespace

Haptics& Haptics::shared() {
    return *sharedSlot();
}

void Haptics::setShared(std::unique_ptr<Haptics> haptics) {
    sharedSlot() = haptics ? std::move(haptics) : std::make_unique<RecordingHaptics>();
}

}  // namespace eng
