#include "settings/SettingsPanel.h"

void SettingsPanel::awake() {
    instance = this;
}

void SettingsPanel::onDestroy() {
    if (instance == this)
        instance = nullptr;
}
