#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "looks/ThemeRecords.h"

// Hands out the look of the current level: its materials, pictures, ball colours, background
// and road, from the theme lists of normal, map and bonus levels. Everything is worked out
// from the stored level at every call, so a level change shows at the next call.
class ColorManager : public eng::Component {
  public:
    static inline ColorManager* instance = nullptr;

    // Background shader values.
    static constexpr const char* kTopLine = "_TopLine";
    static constexpr const char* kBottomLine = "_BottomLine";
    static constexpr const char* kGradientTopColor = "_GradientTopColor";
    static constexpr const char* kGradientBottomColor = "_GradientBottomColor";

    std::vector<eng::GameObject*> uiObjectListToBeOpenAndClose;
    eng::MaterialPtr backgroundMaterial;
    eng::GameObject* midCyclinder = nullptr;
    std::vector<NormalLevelThemeMeta> normalLevelThemeMetaList;
    std::vector<MapLevelThemeMeta> mapLevelThemeMetaList;
    std::vector<BonusLevelThemeMeta> bonusLevelThemeMetaList;
    int ballColorForMapLevelIndex = -1;
    int ballColorForBonusIndex = -1;

    // Materials; none in a bonus level for the first three (unless the tuning panel's custom
    // theme is on).
    eng::MaterialPtr getDisMaterial() const;
    eng::MaterialPtr getIcMaterial() const;
    eng::MaterialPtr getIc2Material() const;
    eng::MaterialPtr getOrtaMaterial() const;

    std::string getTextureOfMapLevel() const;
    std::string getTextureOfBonusLevel() const;
    std::string getGrayTextureOfBonusLevel() const;

    eng::Color getBallColorForMapLevel();
    eng::Color getBallColorForBonusLevel();
    void resetBallColorIndexes();

    void arrangeBackgroundForLevel();
    void changeRoadForLevel();
    void changeRoad(const eng::MaterialPtr& material);

    // The theme of each kind for the current level; null when the list is empty.
    const NormalLevelThemeMeta* normalTheme() const;
    const MapLevelThemeMeta* mapTheme() const;
    const BonusLevelThemeMeta* bonusTheme() const;

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    const CommonThemeMeta* currentTheme() const;
};
