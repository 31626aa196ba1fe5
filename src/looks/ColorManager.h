#pragma once

#include "engine/Component.h"

// Level colours and themes. Themes come with the play loop.
class ColorManager : public eng::Component {
  public:
    static inline ColorManager* instance = nullptr;

    void arrangeBackgroundForLevel() {}
    void changeRoadForLevel() {}

  protected:
    void awake() override;
    void onDestroy() override;
};
