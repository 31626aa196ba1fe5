#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"

// The authored looks of levels: one list of theme records per level kind.

struct BackgroundMeta {
    int topLineY = 0;     // "_TopLine"
    int bottomLineY = 0;  // "_BottomLine"
    eng::Color gradientTopColor{1.0f, 1.0f, 1.0f, 1.0f};
    eng::Color gradientBottomColor{1.0f, 1.0f, 1.0f, 1.0f};
};

struct CommonThemeMeta {
    std::optional<BackgroundMeta> backgroundMeta;  // none leaves the background as it is
    eng::MaterialPtr roadMaterial;
    std::vector<eng::Color> ballColorList;
};

struct NormalLevelThemeMeta : CommonThemeMeta {
    eng::MaterialPtr obstacleMaterial;
    eng::MaterialPtr ic1Material;  // inner parts at even positions
    eng::MaterialPtr ic2Material;  // inner parts at odd positions
};

struct MapLevelThemeMeta : CommonThemeMeta {
    std::string levelTexture;
    eng::MaterialPtr obstacleMaterial;
};

struct BonusLevelThemeMeta : CommonThemeMeta {
    std::string bonusLevelTexture;
    std::string grayScaleTexture;
};

struct ThemeContent {
    std::vector<NormalLevelThemeMeta> normalLevelThemeMetaList;
    std::vector<MapLevelThemeMeta> mapLevelThemeMetaList;
    std::vector<BonusLevelThemeMeta> bonusLevelThemeMetaList;
};
