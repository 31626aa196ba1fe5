/*
 * Decides which materials, textures and colours the running level uses, and applies its background
 * and road. The level kind and theme index are asked from the game manager at each call, so no
 * chosen theme is cached here. The settings panel can override the materials and the background
 * colours. The getters hand out values, while arrangeBackgroundForLevel, changeRoadForLevel and
 * changeRoad write to scene objects. Ball colours advance through two counters, which start over
 * after resetBallColorIndexes.
 */
#include "looks/ColorManager.h"

#include "core/GameManager.h"
#include "engine/MeshRenderer.h"
#include "shop/MarketManager.h"
#include "tuning/SettingsManager.h"

namespace {

constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Wraps the index in both directions: with 4 themes, 5 gives 1 and -1 gives ((-1 % 4) + 4) % 4 =
// 3. The pointer goes into the list, so it holds only while the list is unchanged.
template <class Meta>
const Meta* pick(const std::vector<Meta>& list, int index) {
    if (list.empty())
        return nullptr;
    const int n = static_cast<int>(list.size());
    return &list[static_cast<std::size_t>(((index % n) + n) % n)];
}

// The level kind comes from the game manager; without one the level counts as normal.
bool bonusLevel() {
    return GameManager::instance != nullptr && GameManager::instance->isInBonusMode();
}

bool mapLevel() {
    return GameManager::instance != nullptr && GameManager::instance->isInMapMode();
}

// Taking the query as a member pointer keeps the null check in one place; without a game manager
// the first theme is used.
int themeIndex(int (GameManager::*query)() const) {
    return GameManager::instance != nullptr ? (GameManager::instance->*query)() : 0;
}

// Null means no override, so the getters can test for the panel and use it in one step.
const SettingsManager* customTheme() {
    const SettingsManager* panel = SettingsManager::instance;
    return panel != nullptr && panel->isUsingCustomTheme ? panel : nullptr;
}

// Steps before it reads, so a counter of -1 gives the first colour. The counter moves even when
// white is returned for want of a list.
eng::Color nextColor(const std::vector<eng::Color>* list, int& counter) {
    counter += 1;
    if (list == nullptr || list->empty())
        return kWhite;
    const int n = static_cast<int>(list->size());
    return (*list)[static_cast<std::size_t>(((counter % n) + n) % n)];
}

}  // namespace

void ColorManager::awake() {
    instance = this;
}

void ColorManager::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

const NormalLevelThemeMeta* ColorManager::normalTheme() const {
    return pick(normalLevelThemeMetaList, themeIndex(&GameManager::getNormalLevelExactIndex));
}

const MapLevelThemeMeta* ColorManager::mapTheme() const {
    return pick(mapLevelThemeMetaList, themeIndex(&GameManager::getInMapModeExactIndex));
}

const BonusLevelThemeMeta* ColorManager::bonusTheme() const {
    return pick(bonusLevelThemeMetaList, themeIndex(&GameManager::getBonusExactIndex));
}

// The bonus check comes first and wins if both modes are reported.
const CommonThemeMeta* ColorManager::currentTheme() const {
    if (bonusLevel())
        return bonusTheme();
    if (mapLevel())
        return mapTheme();
    return normalTheme();
}

eng::MaterialPtr ColorManager::getDisMaterial() const {
    if (const SettingsManager* panel = customTheme())
        return panel->customDisMaterial;
    // Bonus themes carry no obstacle material, so callers must be ready for null.
    if (bonusLevel())
        return nullptr;
    if (mapLevel()) {
        const MapLevelThemeMeta* theme = mapTheme();
        return theme != nullptr ? theme->obstacleMaterial : nullptr;
    }
    const NormalLevelThemeMeta* theme = normalTheme();
    return theme != nullptr ? theme->obstacleMaterial : nullptr;
}

// Map levels draw their parts with the map picture, so their inner materials come from the
// normal theme at the map level's normal index.
eng::MaterialPtr ColorManager::getIcMaterial() const {
    if (const SettingsManager* panel = customTheme())
        return panel->customIcMaterial;
    // Bonus levels skip the lookup and get null, unless the custom theme has already answered
    // above.
    const NormalLevelThemeMeta* theme = bonusLevel() ? nullptr : normalTheme();
    return theme != nullptr ? theme->ic1Material : nullptr;
}

eng::MaterialPtr ColorManager::getIc2Material() const {
    if (const SettingsManager* panel = customTheme())
        return panel->customIc2Material;
    const NormalLevelThemeMeta* theme = bonusLevel() ? nullptr : normalTheme();
    return theme != nullptr ? theme->ic2Material : nullptr;
}

eng::MaterialPtr ColorManager::getOrtaMaterial() const {
    if (const SettingsManager* panel = customTheme())
        return panel->customOrtaMaterial;
    // Unlike the inner materials, the road follows the theme of the current level kind, bonus
    // included.
    const CommonThemeMeta* theme = currentTheme();
    return theme != nullptr ? theme->roadMaterial : nullptr;
}

// Does not check the level kind: in other levels it still answers with the theme that the map
// index picks.
std::string ColorManager::getTextureOfMapLevel() const {
    const MapLevelThemeMeta* theme = mapTheme();
    return theme != nullptr ? theme->levelTexture : std::string();
}

std::string ColorManager::getTextureOfBonusLevel() const {
    const BonusLevelThemeMeta* theme = bonusTheme();
    return theme != nullptr ? theme->bonusLevelTexture : std::string();
}

std::string ColorManager::getGrayTextureOfBonusLevel() const {
    const BonusLevelThemeMeta* theme = bonusTheme();
    return theme != nullptr ? theme->grayScaleTexture : std::string();
}

// Changes state: two calls for one ball would skip a colour.
eng::Color ColorManager::getBallColorForMapLevel() {
    const MapLevelThemeMeta* theme = mapTheme();
    return nextColor(theme != nullptr ? &theme->ballColorList : nullptr, ballColorForMapLevelIndex);
}

eng::Color ColorManager::getBallColorForBonusLevel() {
    const BonusLevelThemeMeta* theme = bonusTheme();
    return nextColor(theme != nullptr ? &theme->ballColorList : nullptr, ballColorForBonusIndex);
}

void ColorManager::resetBallColorIndexes() {
    // Set to -1 rather than 0 because nextColor adds one before reading.
    ballColorForMapLevelIndex = -1;
    ballColorForBonusIndex = -1;
}

void ColorManager::arrangeBackgroundForLevel() {
    const CommonThemeMeta* theme = currentTheme();
    if (theme == nullptr || !theme->backgroundMeta || !backgroundMaterial)
        return;
    const BackgroundMeta& bg = *theme->backgroundMeta;
    // The line positions come from the theme even when the panel supplies the colours. They are
    // written into the material itself, so whatever shares it changes too.
    backgroundMaterial->setFloat(kTopLine, static_cast<float>(bg.topLineY));
    backgroundMaterial->setFloat(kBottomLine, static_cast<float>(bg.bottomLineY));
    // The background has its own switch, separate from the custom theme, so customTheme() cannot
    // be used here.
    const SettingsManager* panel = SettingsManager::instance;
    if (panel != nullptr && panel->isUsingCustomBg) {
        backgroundMaterial->colors[kGradientTopColor] = panel->backGroundGradientTopColor;
        backgroundMaterial->colors[kGradientBottomColor] = panel->backGroundGradientBottomColor;
        return;
    }
    backgroundMaterial->colors[kGradientTopColor] = bg.gradientTopColor;
    backgroundMaterial->colors[kGradientBottomColor] = bg.gradientBottomColor;
}

void ColorManager::changeRoadForLevel() {
    // Only bonus levels take their road from the theme; the others show the road selected in the
    // market, and keep the present one if there is no market manager.
    if (bonusLevel())
        changeRoad(getOrtaMaterial());
    else if (MarketManager::instance != nullptr)
        changeRoad(MarketManager::instance->getLastSelectedRoadMaterial());
    if (SettingsManager::instance != nullptr && midCyclinder != nullptr)
        midCyclinder->setActive(SettingsManager::instance->toggleForDisplayRoad.isOn);
}

void ColorManager::changeRoad(const eng::MaterialPtr& material) {
    // A missing material leaves the road as it is rather than undrawn.
    if (midCyclinder == nullptr || !material)
        return;
    // Swaps the renderer's pointer and leaves the material itself unchanged.
    if (auto* renderer = midCyclinder->getComponent<eng::MeshRenderer>())
        renderer->material = material;
}
