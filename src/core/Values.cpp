/*
 * Maps each switch and the level group to an integer under a fixed key in the shared store. No
 * copy is kept here, so changing a key loses touch with what was saved under the old one.
 */
#include "core/Values.h"

#include <string>
#include <string_view>

#include "engine/Store.h"

namespace {

// The default is an int because it goes through the same test as a stored value: 1 means true, and
// anything else, such as 2 or -1, means false.
bool readBool(std::string_view key, int defaultValue) {
    return eng::Store::shared().getInt(key, defaultValue) == 1;
}

void writeBool(const std::string& key, bool value) {
    eng::Store::shared().setInt(key, value ? 1 : 0);
}

}  // namespace

int Values::LevelGroupID() {
    return eng::Store::shared().getInt("levelGroupID", kDefaultLevelGroupID);
}
void Values::setLevelGroupID(int value) {
    eng::Store::shared().setInt("levelGroupID", value);
}
// The only switch here whose default is 1; the others default to false.
bool Values::VibrationStatus() {
    return readBool("vibration", 1);
}
void Values::setVibrationStatus(bool value) {
    writeBool("vibration", value);
}
bool Values::SoundStatus() {
    return readBool("sound", 0);
}
void Values::setSoundStatus(bool value) {
    writeBool("sound", value);
}
bool Values::BOOSTER_ACTIVE_STATUS() {
    return readBool("BOOSTER_ACTIVE_STATUS", 0);
}
void Values::setBOOSTER_ACTIVE_STATUS(bool value) {
    writeBool("BOOSTER_ACTIVE_STATUS", value);
}
bool Values::AdaptiveActiveStatus() {
    return readBool("AdaptiveActiveStatus", 0);
}
void Values::setAdaptiveActiveStatus(bool value) {
    writeBool("AdaptiveActiveStatus", value);
}
bool Values::Bonus3ActiveStatus() {
    return readBool("Bonus3ActiveStatus", 0);
}
void Values::setBonus3ActiveStatus(bool value) {
    writeBool("Bonus3ActiveStatus", value);
}
