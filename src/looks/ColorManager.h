#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Material.h"

// Level colours and themes. Themes come with the play loop.
class ColorManager : public eng::Component {
  public:
    static inline ColorManager* instance = nullptr;

    void arrangeBackgroundForLevel() {}
    void changeRoadForLevel() {}
    // placeholder: built with level colours and materials
    eng::MaterialPtr getDisMaterial();
    // placeholder: built with level colours and materials
    eng::MaterialPtr getIcMaterial();
    // placeholder: built with level colours and materials
    eng::MaterialPtr getIc2Material();
    // placeholder: built with level colours and materials
    std::string getTextureOfMapLevel();
    // placeholder: built with level colours and materials
    std::string getTextureOfBonusLevel();

  protected:
    void awake() override;
    void onDestroy() override;
};
