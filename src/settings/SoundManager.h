#pragma once

#include "engine/Component.h"

// placeholder: built with the settings panel, sound and vibration
class SoundManager : public eng::Component {
  public:
    static inline SoundManager* instance = nullptr;

    void playSound();

  protected:
    void awake() override;
    void onDestroy() override;
};
