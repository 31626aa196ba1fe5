#pragma once

#include "engine/Component.h"

// The settings row. Its switches come with the play loop.
class SettingsPanel : public eng::Component {
  public:
    static inline SettingsPanel* instance = nullptr;

    bool isShown = false;
    void hideSettingsPanel() { isShown = false; }

  protected:
    void awake() override;
    void onDestroy() override;
};
