#pragma once

#include "engine/Component.h"
#include "engine/Material.h"

// Level colours and themes. Themes come with the play loop.
class ColorManager : public eng::Component {
  public:
    static inline ColorManager* instance = nullptr;

    void arrangeBackgroundForLevel() {}
    void changeRoadForLevel() {}
    // placeholder: built with level colours
    eng::MaterialPtr getDisMaterial() const { return nullptr; }
    eng::MaterialPtr getIcMaterial() const { return nullptr; }
    eng::MaterialPtr getIc2Material() const { return nullptr; }
    eng::Color getBallColorForBonusLevel() const { return {1, 1, 1, 1}; }
    eng::Color getBallColorForMapLevel() const { return {1, 1, 1, 1}; }

  protected:
    void awake() override;
    void onDestroy() override;
};
