// Level looks: which theme each level takes, the materials, pictures and ball colours handed
// out, the background and the road.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "looks/ColorManager.h"
#include "shop/MarketManager.h"
#include "shop/ShopFixture.h"
#include "tuning/SettingsManager.h"

namespace {

// All test materials have the same grey, so only the name tells one from another. That is why the
// tests compare names.
eng::MaterialPtr material(const std::string& name) {
    return eng::makeMaterial(name, {0.5f, 0.5f, 0.5f, 1.0f});
}

// The division is between integers: a top line of 1002 gives a bottom line of 100, as the custom
// background test expects.
BackgroundMeta background(int top, float shade) {
    return {top, top / 10, {shade, shade, 1.0f, 1.0f}, {1.0f, shade, shade, 1.0f}};
}

// The red part is the base and stays the same within a list, while green changes from entry to
// entry. A colour therefore shows both its theme and its place.
std::vector<eng::Color> colors(float base) {
    return {{base, 0, 0, 1}, {base, 0.5f, 0, 1}, {base, 1, 0, 1}};
}

// Three normal, two map and two bonus themes whose materials carry their theme's name.
ThemeContent testThemes() {
    ThemeContent t;
    for (int i = 0; i < 3; ++i) {
        NormalLevelThemeMeta n;
        const std::string s = std::to_string(i);
        // Theme 1 is left without a background on purpose: the background test needs a level whose
        // theme has nothing to apply.
        if (i != 1)
            n.backgroundMeta = background(1000 + i, 0.1f * i);
        n.roadMaterial = material("road n" + s);
        n.obstacleMaterial = material("obstacle n" + s);
        n.ic1Material = material("ic1 n" + s);
        n.ic2Material = material("ic2 n" + s);
        t.normalLevelThemeMetaList.push_back(n);
    }
    for (int i = 0; i < 2; ++i) {
        MapLevelThemeMeta m;
        const std::string s = std::to_string(i);
        // Top lines start at 1000 for normal, 1500 for map and 1800 for bonus themes, so the
        // number alone shows which kind a background came from.
        m.backgroundMeta = background(1500 + i, 0.5f);
        m.roadMaterial = material("road m" + s);
        m.obstacleMaterial = material("obstacle m" + s);
        m.levelTexture = "map" + s;
        m.ballColorList = colors(0.1f + 0.1f * i);
        t.mapLevelThemeMetaList.push_back(m);
    }
    for (int i = 0; i < 2; ++i) {
        BonusLevelThemeMeta b;
        const std::string s = std::to_string(i);
        b.backgroundMeta = background(1800 + i, 0.8f);
        b.roadMaterial = material("road b" + s);
        b.bonusLevelTexture = "bonus" + s;
        b.grayScaleTexture = "bonus" + s + " gray";
        // Two colours here against three in the map themes, so the two kinds wrap at different
        // points.
        b.ballColorList = {{1, 1, 0, 1}, {0, 1, 1, 1}};
        t.bonusLevelThemeMetaList.push_back(b);
    }
    return t;
}

// A null material becomes "none", so the table of expected looks can state that a level hands out
// no material, and a failed comparison prints readable text.
std::string nameOf(const eng::MaterialPtr& m) {
    return m ? m->name : "none";
}

// Puts the test themes into the shop fixture and gives short access to the ColorManager. The usual
// order is to adjust config or themes, call buildShop, then set the level and ask for its look.
// The level is read from the store at the time of the question, so a test can move to another
// level without building again.
class Looks : public ShopFixture {
  protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // Only the address is stored, so a test that assigns new contents to themes before
        // buildShop needs no further step.
        config.themes = &themes;
    }
    void atLevel(int level) { store().setInt("LEVEL", level); }
    // Inside the fixture this name hides the free function colors(float), which the theme builders
    // above use. It dereferences the global instance, so the tests call it only after buildShop.
    ColorManager& colors() { return *ColorManager::instance; }
    eng::GameObject* roadObject() { return colors().midCyclinder; }
    eng::MaterialPtr roadMaterial() {
        return roadObject()->getComponent<eng::MeshRenderer>()->material;
    }

    ThemeContent themes = testThemes();
};

// One row of expected names for a level. The material fields hold "none" where the level must hand
// out no material.
struct LevelLook {
    int level;
    const char* dis;
    const char* ic;
    const char* ic2;
    const char* orta;
    const char* mapTexture;    // "" in other kinds of level
    const char* bonusTexture;  // "" in other kinds of level
};

class LooksByLevel : public Looks, public ::testing::WithParamInterface<LevelLook> {};

// Each kind of level counts on its own and wraps at its number of themes. Level 7 is the fifth
// normal level, index 4, and 4 % 3 = 1. Level 9 is the second map level and takes map theme 1.
// Level 15 is the third bonus level, index 2, and 2 % 2 = 0 brings back theme 0.
TEST_P(LooksByLevel, ThemeFollowsTheLevelsIndexOfItsKind) {
    const LevelLook& c = GetParam();
    atLevel(c.level);
    buildShop();
    EXPECT_EQ(nameOf(colors().getDisMaterial()), c.dis);
    EXPECT_EQ(nameOf(colors().getIcMaterial()), c.ic);
    EXPECT_EQ(nameOf(colors().getIc2Material()), c.ic2);
    EXPECT_EQ(nameOf(colors().getOrtaMaterial()), c.orta);
    // Pictures matter only in their own kind of level.
    if (*c.mapTexture != '\0') {
        EXPECT_EQ(colors().getTextureOfMapLevel(), c.mapTexture);
    }
    if (*c.bonusTexture != '\0') {
        EXPECT_EQ(colors().getTextureOfBonusLevel(), c.bonusTexture);
        EXPECT_EQ(colors().getGrayTextureOfBonusLevel(), std::string(c.bonusTexture) + " gray");
    }
}

// Bonus every 5th level, map the one before it; map levels take their inner materials from
// the normal theme of their normal index (level 4: index 3, so theme 0 of 3).
INSTANTIATE_TEST_SUITE_P(
    Levels, LooksByLevel,
    ::testing::Values(LevelLook{1, "obstacle n0", "ic1 n0", "ic2 n0", "road n0", "", ""},
                      LevelLook{2, "obstacle n1", "ic1 n1", "ic2 n1", "road n1", "", ""},
                      LevelLook{3, "obstacle n2", "ic1 n2", "ic2 n2", "road n2", "", ""},
                      LevelLook{6, "obstacle n0", "ic1 n0", "ic2 n0", "road n0", "", ""},
                      LevelLook{7, "obstacle n1", "ic1 n1", "ic2 n1", "road n1", "", ""},
                      LevelLook{4, "obstacle m0", "ic1 n0", "ic2 n0", "road m0", "map0", ""},
                      LevelLook{9, "obstacle m1", "ic1 n0", "ic2 n0", "road m1", "map1", ""},
                      LevelLook{5, "none", "none", "none", "road b0", "", "bonus0"},
                      LevelLook{10, "none", "none", "none", "road b1", "", "bonus1"},
                      LevelLook{15, "none", "none", "none", "road b0", "", "bonus0"}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(Looks, BallColoursCycleOnAcrossLevels) {
    atLevel(4);
    buildShop();
    const auto& first = themes.mapLevelThemeMetaList[0].ballColorList;
    const auto& second = themes.mapLevelThemeMetaList[1].ballColorList;
    EXPECT_EQ(colors().getBallColorForMapLevel(), first[0]);
    EXPECT_EQ(colors().getBallColorForMapLevel(), first[1]);
    atLevel(9);
    // The counter goes on while the list changes: two colours were taken at level 4, so level 9
    // starts with the third colour of its own theme and then wraps to the first.
    EXPECT_EQ(colors().getBallColorForMapLevel(), second[2]);
    EXPECT_EQ(colors().getBallColorForMapLevel(), second[0]);

    atLevel(5);
    const auto& bonus = themes.bonusLevelThemeMetaList[0].ballColorList;
    EXPECT_EQ(colors().getBallColorForBonusLevel(), bonus[0]);
    EXPECT_EQ(colors().getBallColorForBonusLevel(), bonus[1]);
    EXPECT_EQ(colors().getBallColorForBonusLevel(), bonus[0]);

    // Without the reset the next colours would be second ones: four map colours have been drawn (4
    // % 3 = 1) and three bonus colours (3 % 2 = 1).
    colors().resetBallColorIndexes();
    atLevel(4);
    EXPECT_EQ(colors().getBallColorForMapLevel(), first[0]);
    // A map colour was drawn just before, so a counter shared by both kinds would give the second
    // bonus colour here.
    EXPECT_EQ(colors().getBallColorForBonusLevel(), bonus[0]);
}

TEST_F(Looks, CustomThemeOverridesEveryLevelKind) {
    // Set before buildShop, as in each test here that goes on to use SettingsManager::instance.
    config.tuning = true;
    buildShop();
    SettingsManager& panel = *SettingsManager::instance;
    panel.isUsingCustomTheme = true;
    panel.customDisMaterial = material("custom dis");
    panel.customIcMaterial = material("custom ic");
    panel.customIc2Material = material("custom ic2");
    panel.customOrtaMaterial = material("custom orta");
    // One level of each kind: normal, map and bonus. Level 5 shows the override best, since a
    // bonus level has no outer or inner materials of its own.
    for (int level : {1, 4, 5}) {
        atLevel(level);
        EXPECT_EQ(nameOf(colors().getDisMaterial()), "custom dis") << level;
        EXPECT_EQ(nameOf(colors().getIcMaterial()), "custom ic") << level;
        EXPECT_EQ(nameOf(colors().getIc2Material()), "custom ic2") << level;
        EXPECT_EQ(nameOf(colors().getOrtaMaterial()), "custom orta") << level;
    }
}

TEST_F(Looks, BackgroundTakesTheLevelsLinesAndGradient) {
    buildShop();
    // The reference is taken once and read after every call, so the test relies on this material
    // being changed in place and not replaced.
    eng::Material& bg = *colors().backgroundMaterial;
    const BackgroundMeta& n0 = *themes.normalLevelThemeMetaList[0].backgroundMeta;
    atLevel(1);
    colors().arrangeBackgroundForLevel();
    EXPECT_EQ(bg.getFloat("_TopLine"), 1000.0f);
    EXPECT_EQ(bg.getFloat("_BottomLine"), 100.0f);
    EXPECT_EQ(bg.colors.at("_GradientTopColor"), n0.gradientTopColor);
    EXPECT_EQ(bg.colors.at("_GradientBottomColor"), n0.gradientBottomColor);

    // Theme 1 has no background: everything stays.
    atLevel(2);
    colors().arrangeBackgroundForLevel();
    EXPECT_EQ(bg.getFloat("_TopLine"), 1000.0f);
    EXPECT_EQ(bg.colors.at("_GradientTopColor"), n0.gradientTopColor);

    // Follows the level that changed nothing, to show that the next theme with a background is
    // applied in full again.
    atLevel(5);
    colors().arrangeBackgroundForLevel();
    EXPECT_EQ(bg.getFloat("_TopLine"), 1800.0f);
    EXPECT_EQ(bg.colors.at("_GradientBottomColor"),
              themes.bonusLevelThemeMetaList[0].backgroundMeta->gradientBottomColor);
}

TEST_F(Looks, CustomBackgroundKeepsTheLinesButNotTheColours) {
    config.tuning = true;
    buildShop();
    SettingsManager& panel = *SettingsManager::instance;
    panel.isUsingCustomBg = true;
    panel.backGroundGradientTopColor = {0.2f, 0.3f, 0.4f, 1.0f};
    panel.backGroundGradientBottomColor = {0.9f, 0.8f, 0.7f, 1.0f};
    // Level 3 uses normal theme 2, whose lines are 1002 and 1002 / 10 = 100. They must still reach
    // the material while both gradient colours come from the panel.
    atLevel(3);
    colors().arrangeBackgroundForLevel();
    eng::Material& bg = *colors().backgroundMaterial;
    EXPECT_EQ(bg.getFloat("_TopLine"), 1002.0f);
    EXPECT_EQ(bg.getFloat("_BottomLine"), 100.0f);
    EXPECT_EQ(bg.colors.at("_GradientTopColor"), panel.backGroundGradientTopColor);
    EXPECT_EQ(bg.colors.at("_GradientBottomColor"), panel.backGroundGradientBottomColor);
}

TEST_F(Looks, RoadIsTheShopsChoiceExceptInBonusLevels) {
    config.tuning = true;
    buildShop();
    atLevel(1);
    colors().changeRoadForLevel();
    // The first check ties the road to the shop's current choice, the second shows that this
    // choice is road 0. The level's own theme road, "road n0", must not appear.
    EXPECT_EQ(roadMaterial(), market->getLastSelectedRoadMaterial());
    EXPECT_EQ(roadMaterial(), road(0)->roadMaterial);
    EXPECT_TRUE(roadObject()->activeSelf());

    atLevel(5);
    // Switching the display off hides the road object, but the bonus material is still assigned to
    // it, so the right road is there when it is shown again.
    SettingsManager::instance->toggleForDisplayRoad.isOn = false;
    colors().changeRoadForLevel();
    EXPECT_EQ(nameOf(roadMaterial()), "road b0");
    EXPECT_FALSE(roadObject()->activeSelf());
}

TEST_F(Looks, EmptyThemeListsHandOutNothingAndDoNotCrash) {
    // The fallbacks are a null material, an empty picture name and opaque white for the balls.
    // With no themes at all, an index taken modulo the list size would divide by zero, so the
    // empty case has to be handled before that.
    themes = ThemeContent{};
    buildShop();
    for (int level : {1, 4, 5}) {
        atLevel(level);
        EXPECT_EQ(colors().getDisMaterial(), nullptr);
        EXPECT_EQ(colors().getIcMaterial(), nullptr);
        EXPECT_EQ(colors().getTextureOfMapLevel(), "");
        EXPECT_EQ(colors().getBallColorForMapLevel(), (eng::Color{1, 1, 1, 1}));
        // These two calls have no expected result; the test only needs them to return for each
        // kind of level.
        colors().arrangeBackgroundForLevel();
        colors().changeRoadForLevel();
    }
}

TEST_F(Looks, LoadingTheFirstLevelPaintsItsLook) {
    config.themes = &shippedThemes();
    buildShop();
    runUntil(5.0);
    // The test never asks for the background or the road itself. Having left the menu shows that
    // the game has moved on to a level, so the look checked below was applied on the way there.
    ASSERT_NE(game.gameManager->gameState, GameState::MENU);
    const NormalLevelThemeMeta& first = shippedThemes().normalLevelThemeMetaList[0];
    EXPECT_EQ(colors().backgroundMaterial->colors.at("_GradientTopColor"),
              first.backgroundMeta->gradientTopColor);
    EXPECT_EQ(roadMaterial(), road(0)->roadMaterial);
    EXPECT_TRUE(eng::Log::errors().empty());
}

}  // namespace
