// The developer tuning panel through the real scene: its operations and controls and what
// the game's readers make of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Values.h"
#include "engine/MeshRenderer.h"
#include "engine/Store.h"
#include "engine/ui/Text.h"
#include "levels/LevelManager.h"
#include "looks/ColorManager.h"
#include "player/CharacterOption.h"
#include "player/PerfectManager.h"
#include "player/PlayerFixture.h"
#include "rings/Blocks.h"
#include "shop/MarketManager.h"
#include "tuning/SettingsManager.h"
#include "ui/UiManager.h"

namespace {

// Runs the real game scene with the tuning panel switched on, works the panel by calling its
// operations or setting its controls, and checks what changes in the rig, the stages, the store
// and the materials. SetUp only sets the flag; each test then calls build() or toPlay(), and the
// panel can be used only after that. The parameterized fixtures further down derive from this one
// and repeat one test body for each camera button and each display switch.
class TuningPanel : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Must be set before the scene is built. Tests on the plain PlayerFixture leave it alone
        // and find no panel instance.
        config.tuning = true;
    }
    // Dereferences the instance with no null check, so call it only once the scene stands.
    SettingsManager& panel() const { return *SettingsManager::instance; }
    eng::GameObject* rig() const { return player()->cameraContainer; }
    float characterZ() const { return player()->gameObject()->position().z; }
    // Flies the character on to the next stage and waits for it to land.
    void flyToNextStage() {
        GameManager* gm = game.gameManager;
        gm->gameState = GameState::MENU;
        // The stage number goes up before moveForward() starts the flight, so the character heads
        // for the new stage.
        gm->currentStage += 1;
        player()->moveForward();
        // The step limit turns a flight that never ends into a failed assertion instead of a
        // hanging test.
        for (int i = 0; i < 1000 && player()->isMovingOverCyclinder; ++i)
            step();
        ASSERT_FALSE(player()->isMovingOverCyclinder);
    }
    // The list can hold more stage objects than the level has stages (100 in endless mode); the
    // active ones are those in use.
    std::vector<BlockController*> placedStages() const {
        std::vector<BlockController*> out;
        for (BlockController* bc : game.gameManager->blockControllerList)
            if (bc->gameObject()->activeSelf())
                out.push_back(bc);
        return out;
    }
};

// ---- without the panel ----

TEST_F(PlayerFixture, WithoutTheTuningPanelNothingIsHiddenAndNothingIsOffset) {
    // Stored before play starts, so the check further down shows that a run without the panel
    // leaves the booster setting alone.
    Values::setBOOSTER_ACTIVE_STATUS(true);
    toPlay();
    EXPECT_EQ(SettingsManager::instance, nullptr);
    GameManager* gm = game.gameManager;
    gm->restartLevelClicked();
    runUntil(scene->clock().time() + 3.0);
    // Goes by the stage count of the level, not by the size of the list, because spare stage
    // objects need not be active.
    for (int i = 0; i < static_cast<int>(gm->currentLevelInfo->stages.size()); ++i) {
        BlockController* bc = gm->blockControllerList[static_cast<std::size_t>(i)];
        EXPECT_TRUE(bc->gameObject()->activeSelf()) << i;
        EXPECT_TRUE(bc->halka->activeSelf()) << i;
    }
    BlockController* first = gm->blockControllerList[0];
    EXPECT_TRUE(first->outerCircle->gameObject()->activeSelf());
    EXPECT_TRUE(ColorManager::instance->midCyclinder->activeSelf());
    EXPECT_TRUE(player()->selectedCharacter()->gameObject()->activeSelf());
    EXPECT_TRUE(UiManager::instance->levelBarStartPanel->activeSelf());
    EXPECT_EQ(eng::Store::shared().getInt("BOOSTER_ACTIVE_STATUS", 0), 1);

    gm->gameState = GameState::MENU;
    gm->currentStage = 1;
    player()->moveForward();
    while (player()->isMovingOverCyclinder) {
        step();
        // Checked on every step of the flight, not just at landing: without the panel the rig has
        // the same z as the character all the way.
        ASSERT_FLOAT_EQ(player()->cameraContainer->position().z,
                        player()->gameObject()->position().z);
    }
}

// ---- tabs ----

TEST_F(TuningPanel, ActiveTabIsYellowAndShowsOnlyItsPage) {
    build();
    step();
    struct Tab {
        int index;
        const tuning::TabButton* button;
        eng::GameObject* page;
    };
    // The index 9 belongs to no tab. Clicking it must turn every button white and hide every page,
    // since no row with a button is then the clicked one.
    const std::vector<Tab> tabs = {{0, &panel().colorTabButton, panel().colorPanel},
                                   {4, &panel().cameraTabButton, panel().cameraPanel},
                                   {5, &panel().generalTabButton, panel().generalPanel},
                                   {6, &panel().general2TabButton, panel().general2Panel},
                                   {9, nullptr, nullptr}};
    const eng::Color white{1.0f, 1.0f, 1.0f, 1.0f};
    // The pages are checked with activeInHierarchy(), which also needs their parents active, so
    // the canvas has to show first.
    panel().showSettingsCanvas();
    for (const Tab& clicked : tabs) {
        SCOPED_TRACE(clicked.index);
        panel().tabClicked(clicked.index);
        for (const Tab& t : tabs) {
            if (!t.button)
                continue;
            // Rows are compared by address, so exactly the clicked row of this table counts as
            // active.
            EXPECT_EQ(t.page->activeInHierarchy(), &t == &clicked);
            if (&t == &clicked)
                EXPECT_NE(t.button->color, white);
            else
                EXPECT_EQ(t.button->color, white);
        }
    }
}

TEST_F(TuningPanel, CanvasBlocksShootingUntilItsCloseControl) {
    toPlay();
    moveStageAway();
    panel().showSettingsCanvas();
    // The finger goes down once and is not lifted. The same press that fires nothing during ten
    // steps fires within one step after the canvas closes.
    press();
    step(10);
    EXPECT_TRUE(pool()->activeBallList.empty()) << "no ball while the canvas shows";
    panel().closeSettingsCanvas();
    step();
    EXPECT_FALSE(pool()->activeBallList.empty());
}

// ---- the camera ----

struct HoldCase {
    const char* name;
    void (SettingsManager::*startHold)();
    void (SettingsManager::*stopHold)();
    eng::Vec3 move;  // world units after 1 s
    float pitch;     // degrees after 1 s
};

// GoogleTest finds this overload by argument type and prints the short name instead of the raw
// bytes of the struct.
void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraHold : public TuningPanel, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(CameraHold, OneSecondMovesTheRigTwoUnitsOrTurnsItTwentyDegrees) {
    const HoldCase& c = GetParam();
    toPlay();
    panel().tabClicked(SettingsManager::kCameraTab);
    // Read after the camera tab is opened, so only the effect of the held button is measured.
    const eng::Vec3 start = rig()->position();
    const float startPitch = panel().cameraDirection;
    (panel().*c.startHold)();
    step(60);
    (panel().*c.stopHold)();
    // Ten more steps after the release: a hold that went on would carry the rig past the expected
    // distance before it is read.
    step(10);
    const eng::Vec3 end = rig()->position();
    EXPECT_NEAR(end.x - start.x, 0.0f, 1e-4f);
    EXPECT_NEAR(end.y - start.y, c.move.y, 1e-3f);
    EXPECT_NEAR(end.z - start.z, c.move.z, 1e-3f);
    EXPECT_NEAR(panel().cameraDirection - startPitch, c.pitch, 1e-3f);
    // A pure pitch about x, whatever the Euler angles read back as.
    const eng::Quat want = eng::quatFromEuler({startPitch + c.pitch, 0.0f, 0.0f});
    // A quaternion and its negative are the same rotation, so the absolute dot product of the two
    // is 1 when the rotations agree, whichever sign comes back.
    EXPECT_NEAR(std::fabs(glm::dot(rig()->rotation(), want)), 1.0f, 1e-5f);
    const std::string fields[] = {panel().cameraYPositionInputField.text,
                                  panel().cameraZPositionInputField.text,
                                  panel().cameraDirectionInputField.text};
    // The text fields must follow the held button as well, in the panel's own number format.
    EXPECT_EQ(fields[0], SettingsManager::formatCameraValue(end.y));
    EXPECT_EQ(fields[1], SettingsManager::formatCameraValue(end.z));
    EXPECT_EQ(fields[2], SettingsManager::formatCameraValue(panel().cameraDirection));
}

// Each button appears with its opposite: 2 units a second along y or z, 20 degrees a second in
// pitch. The name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Buttons, CameraHold,
                         ::testing::Values(HoldCase{"upY",
                                                    &SettingsManager::startIncreaseCameraYPos,
                                                    &SettingsManager::stopIncreaseCameraYPos,
                                                    {0, 2, 0},
                                                    0},
                                           HoldCase{"downY",
                                                    &SettingsManager::startDecreaseCameraYPos,
                                                    &SettingsManager::stopDecreaseCameraYPos,
                                                    {0, -2, 0},
                                                    0},
                                           HoldCase{"forwardZ",
                                                    &SettingsManager::startIncreaseCameraZPos,
                                                    &SettingsManager::stopIncreaseCameraZPos,
                                                    {0, 0, 2},
                                                    0},
                                           HoldCase{"backZ",
                                                    &SettingsManager::startDecreaseCameraZPos,
                                                    &SettingsManager::stopDecreaseCameraZPos,
                                                    {0, 0, -2},
                                                    0},
                                           HoldCase{"pitchUp",
                                                    &SettingsManager::startIncreaseCameraDirection,
                                                    &SettingsManager::stopIncreaseCameraDirection,
                                                    {0, 0, 0},
                                                    20},
                                           HoldCase{"pitchDown",
                                                    &SettingsManager::startDecreaseCameraDirection,
                                                    &SettingsManager::stopDecreaseCameraDirection,
                                                    {0, 0, 0},
                                                    -20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TuningPanel, HeldForwardDistanceIsKeptOnTheNextFlight) {
    toPlay();
    const float before = rig()->position().z - characterZ();
    // The panel starts with the distance the rig already has, so opening it does not change the
    // view.
    EXPECT_FLOAT_EQ(panel().cameraPlayerZDistance, before);
    panel().tabClicked(SettingsManager::kCameraTab);
    panel().startIncreaseCameraZPos();
    step(60);
    panel().stopIncreaseCameraZPos();
    EXPECT_NEAR(panel().cameraPlayerZDistance, before + 2.0f, 1e-3f);
    // The flight places the rig anew from the character's position. If the hold had moved only the
    // rig and not the stored distance, the 2 units would be lost here.
    flyToNextStage();
    EXPECT_NEAR(rig()->position().z - characterZ(), before + 2.0f, 1e-3f);
}

// Text typed into the three camera fields and the outcome. For a refused entry `wantY` is not
// read; `shownY` is the text the y field must show afterwards in either case.
struct TypedCase {
    const char* y;
    const char* z;
    const char* pitch;
    bool moves;
    float wantY;
    const char* shownY;
};

TEST_F(TuningPanel, TypedCameraValuesAreRoundedToTwoDecimalsOrRefused) {
    toPlay();
    panel().tabClicked(SettingsManager::kCameraTab);
    // The rows run in order on one rig, so they depend on each other: the three refused rows
    // expect 2.50 because the second row left it there. Spaces around a number are accepted;
    // letters, an empty field and a decimal comma are refused.
    const TypedCase cases[] = {
        {"1.234", "-3", "300", true, 1.23f, "1.23"}, {"  2.5 ", "-3", "300", true, 2.5f, "2.50"},
        {"abc", "-3", "300", false, 2.5f, "2.50"},   {"4", "", "300", false, 2.5f, "2.50"},
        {"4", "-3", "1,5", false, 2.5f, "2.50"},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(std::string(c.y) + " " + c.z + " " + c.pitch);
        const eng::Vec3 before = rig()->position();
        panel().cameraYPositionInputField.text = c.y;
        panel().cameraZPositionInputField.text = c.z;
        // Assigning `text` alone applies nothing. Submitting one field makes the panel read all
        // three, so one bad field also holds back the two good ones.
        panel().cameraDirectionInputField.submit(c.pitch);
        EXPECT_EQ(panel().cameraYPositionInputField.text, c.shownY);
        if (c.moves) {
            EXPECT_FLOAT_EQ(rig()->position().y, c.wantY);
            EXPECT_FLOAT_EQ(rig()->position().z, -3.0f);
            EXPECT_NEAR(rig()->localEulerAngles().x, 300.0f, 1e-3f);
            // The distance is taken from the typed z: with the rig at -3 it is -3 minus the
            // character's z.
            EXPECT_FLOAT_EQ(panel().cameraPlayerZDistance, -3.0f - characterZ());
        } else {
            // Compared exactly, not within a tolerance: a refused entry must not even write the
            // old values back rounded.
            EXPECT_EQ(rig()->position(), before) << "the rig stays";
        }
    }
}

TEST_F(TuningPanel, CustomCameraOffPutsTheRigOnTheCharacter) {
    toPlay();
    panel().useCustomCameraToggle.setIsOn(true);
    EXPECT_EQ(panel().activeTabIndex, SettingsManager::kCameraTab);
    EXPECT_TRUE(panel().cameraInnerPanel->activeSelf());
    panel().cameraZPositionInputField.submit("-6");
    // Makes sure there is a distance to lose, so that the 0 after switching off means something.
    EXPECT_NE(panel().cameraPlayerZDistance, 0.0f);
    panel().useCustomCameraToggle.setIsOn(false);
    EXPECT_FALSE(panel().cameraInnerPanel->activeSelf());
    EXPECT_EQ(panel().cameraPlayerZDistance, 0.0f);
    EXPECT_EQ(rig()->position(), player()->gameObject()->position());
}

// ---- level choice, coins and switches ----

TEST_F(TuningPanel, CustomLevelIsStoredAndRestartsFromTheStartPanel) {
    toPlay();
    GameManager* gm = game.gameManager;
    gm->gameOver(gm->getCurrentBlockController()->outerCircle, nullptr);
    runFor(1.5);
    // The level has to be loaded while a panel is up, or the later check that the game over panel
    // closes would prove nothing.
    ASSERT_TRUE(UiManager::instance->isAnyPanelActive());

    panel().customLevelInputField.text = "12abc";
    panel().loadCustomLevel();
    // The whole text must be a number: "12abc" is not read as 12. The level stays 1 and the text
    // stays in the field for correction, while an accepted number empties it.
    EXPECT_EQ(gm->LEVEL(), 1);
    EXPECT_EQ(panel().customLevelInputField.text, "12abc");
    EXPECT_TRUE(loggedContaining("\"12abc\" is not a level number"));

    panel().customLevelInputField.text = "37";
    panel().loadCustomLevel();
    EXPECT_EQ(eng::Store::shared().getInt("LEVEL", 0), 37);
    EXPECT_EQ(panel().customLevelInputField.text, "");
    EXPECT_FALSE(UiManager::instance->gameOverPanel->activeSelf());
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING) << "the level restarts";
    // The running level is the very object the level manager returns for the stored number, so the
    // restart used level 37.
    EXPECT_EQ(gm->currentLevelInfo, LevelManager::instance->getLevelInfo());
}

TEST_F(TuningPanel, EndlessModeChainsTheDefaultSystemsLevelsUpToNinetyFourStagesAndOneLevel) {
    toPlay();
    panel().endlessLevelToggle.setIsOn(true);
    GameManager* gm = game.gameManager;
    EXPECT_EQ(gm->blockControllerList.size(), 100u);
    std::size_t want = 0;
    std::size_t longest = 0;
    for (const LevelInfo& level : LevelManager::instance->wholeLevelList[0].levelList) {
        // The same rule as the game: test first, then add. The sum can therefore pass 94, but by
        // no more than the longest level, which is the bound checked below.
        if (want > 94)
            break;
        want += level.stages.size();
        longest = std::max(longest, level.stages.size());
    }
    ASSERT_NE(gm->currentLevelInfo, nullptr);
    EXPECT_EQ(gm->currentLevelInfo->stages.size(), want);
    // getLevelInfo() still gives the ordinary level while the long one is being played, so it
    // serves as the measure here and again after switching off.
    EXPECT_GT(want, LevelManager::instance->getLevelInfo()->stages.size());
    EXPECT_LE(want, 94u + longest);
    EXPECT_EQ(placedStages().size(), want);
    // Switching it again neither makes more stage objects nor keeps the long level.
    panel().endlessLevelToggle.setIsOn(false);
    panel().endlessLevelToggle.setIsOn(true);
    // A second switch to endless must find the 100 stage objects of the first and use them again.
    EXPECT_EQ(gm->blockControllerList.size(), 100u);
    panel().endlessLevelToggle.setIsOn(false);
    EXPECT_EQ(placedStages().size(), LevelManager::instance->getLevelInfo()->stages.size());
}

TEST_F(TuningPanel, MoneyButtonsEarnFiveHundredAndReset) {
    build();
    step();
    // Read from the game instead of written as a number, so the test does not depend on the
    // starting coins.
    const int start = MarketManager::userCoinCount();
    panel().getMoneyClicked();
    EXPECT_EQ(eng::Store::shared().getInt("userCoinCount", 0), start + 500);
    panel().resetMoneyClicked();
    // The default of -1 tells a stored 0 from a key that was removed.
    EXPECT_EQ(eng::Store::shared().getInt("userCoinCount", -1), 0);
}

TEST_F(TuningPanel, BoostSwitchStoresTheBoosterAndShowsTheMeter) {
    toPlay();
    eng::GameObject* meter = PerfectManager::instance->powerOnGUIShowingTransform;
    EXPECT_FALSE(panel().toggleForBoost.isOn) << "starts as stored";
    panel().toggleForBoost.setIsOn(true);
    // The default is the opposite of the expected value, here and after switching off, so a key
    // that was never written fails both checks.
    EXPECT_EQ(eng::Store::shared().getInt("BOOSTER_ACTIVE_STATUS", 0), 1);
    EXPECT_TRUE(meter->activeSelf());
    panel().toggleForBoost.setIsOn(false);
    EXPECT_EQ(eng::Store::shared().getInt("BOOSTER_ACTIVE_STATUS", 1), 0);
    EXPECT_FALSE(meter->activeSelf());
}

TEST_F(TuningPanel, SlidersScaleTheCylindersAndLiftTheCharacterUntilTheNextLoad) {
    toPlay();
    panel().sliderCyclinderThickness.setValue(0.5f);
    // Covers every stage object in the list, the inactive ones too, so a stage placed later has
    // the same thickness.
    for (BlockController* bc : game.gameManager->blockControllerList)
        EXPECT_FLOAT_EQ(bc->gameObject()->localScale().z, 0.6f);
    // Kept from before the slider moves, as the reference for both the lift and the return.
    const float baseY = player()->basePositionOfPlayer.y;
    panel().sliderPlayerYPos.setValue(3.0f);
    // The slider value is not the lift itself: at 3.0 the character stands 1.0 above its base.
    EXPECT_FLOAT_EQ(player()->gameObject()->position().y, baseY + 1.0f);
    game.gameManager->restartLevelClicked();
    EXPECT_FLOAT_EQ(player()->gameObject()->position().y, baseY);
    // The base itself must be unchanged too; a base that kept the lift would raise the character
    // again on later loads.
    EXPECT_FLOAT_EQ(player()->basePositionOfPlayer.y, baseY);
}

// A display switch, named by a pointer to the toggle member, so one test body can work any of them
// on the live panel.
struct DisplayCase {
    const char* name;
    tuning::Toggle SettingsManager::*toggle;
};

void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplaySwitch : public TuningPanel, public ::testing::WithParamInterface<DisplayCase> {
  protected:
    // What each switch hides, read after the reload it causes.
    std::vector<bool> shown() const {
        BlockController* first = game.gameManager->blockControllerList[0];
        // The order of these six flags must match the table in the test below. Each is the
        // object's own flag, so hiding a parent does not make its children count as hidden.
        return {first->outerCircle->gameObject()->activeSelf(),
                first->halka->activeSelf(),
                first->gameObject()->activeSelf(),
                ColorManager::instance->midCyclinder->activeSelf(),
                player()->selectedCharacter()->gameObject()->activeSelf(),
                game.gameManager->levelText->gameObject()->activeSelf()};
    }
};

TEST_P(DisplaySwitch, OffHidesOnlyItsPartAfterTheReload) {
    toPlay();
    const std::vector<DisplayCase> all = {
        {"obstacles", &SettingsManager::toggleForDisplayObstacles},
        {"halka", &SettingsManager::toggleForDisplayHalka},
        {"wholeCyclinder", &SettingsManager::toggleForDisplayWholeCyclinder},
        {"road", &SettingsManager::toggleForDisplayRoad},
        {"char", &SettingsManager::toggleForDisplayChar},
        {"ui", &SettingsManager::toggleForDisplayUI}};
    EXPECT_EQ(shown(), std::vector<bool>(6, true));
    (panel().*GetParam().toggle).setIsOn(false);
    // The switch takes effect through a reload of the level; the three seconds let it finish
    // before the flags are read.
    runFor(3.0);
    std::vector<bool> want;
    for (const DisplayCase& c : all)
        want.push_back(c.toggle != GetParam().toggle);
    EXPECT_EQ(shown(), want);
    (panel().*GetParam().toggle).setIsOn(true);
    runFor(3.0);
    EXPECT_EQ(shown(), std::vector<bool>(6, true));
}

INSTANTIATE_TEST_SUITE_P(
    Switches, DisplaySwitch,
    ::testing::Values(DisplayCase{"obstacles", &SettingsManager::toggleForDisplayObstacles},
                      DisplayCase{"halka", &SettingsManager::toggleForDisplayHalka},
                      DisplayCase{"wholeCyclinder",
                                  &SettingsManager::toggleForDisplayWholeCyclinder},
                      DisplayCase{"road", &SettingsManager::toggleForDisplayRoad},
                      DisplayCase{"char", &SettingsManager::toggleForDisplayChar},
                      DisplayCase{"ui", &SettingsManager::toggleForDisplayUI}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- colours ----

TEST_F(TuningPanel, CustomThemeColoursReachTheStageMaterials) {
    toPlay();
    GameManager* gm = game.gameManager;
    const eng::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    const eng::Color blue{0.0f, 0.0f, 1.0f, 1.0f};
    // Without the custom theme, the theme's materials are left alone.
    const eng::MaterialPtr themeIc = ColorManager::instance->getIcMaterial();
    // A copy of the colour, not a reference, so it still holds the old value if the material is
    // changed.
    const eng::Color themeFill = themeIc->colors.at("_FillColor");
    panel().colorPicker.setCurrentColor(red);
    EXPECT_EQ(themeIc->colors.at("_FillColor"), themeFill);

    panel().customThemeToggle.setIsOn(true);
    EXPECT_TRUE(panel().dropDownMaterial.shown);
    EXPECT_EQ(panel().dropDownMaterial.value, 0);
    // Turning the theme on loads the picker from the selected entry and drops the red chosen
    // before, which is why red is set again below.
    EXPECT_EQ(panel().colorPicker.CurrentColor, panel().customIcMaterial->colors.at("_FillColor"))
        << "the picker reads the entry";
    panel().colorPicker.setCurrentColor(red);
    // The picker writes to the entry selected at that moment, so the entry is changed first: red
    // stays with entry 0 and blue goes to entry 4.
    panel().dropDownMaterial.setValue(4);
    panel().colorPicker.setCurrentColor(blue);

    BlockController* bc = gm->getCurrentBlockController();
    eng::GameObject* part = bc->innerCircle->gameObject()->child(0);
    const eng::MaterialPtr partMaterial = part->getComponent<eng::MeshRenderer>()->material;
    // Compares pointers: the part uses the panel's own material object, so later picks show on it
    // without another load.
    EXPECT_EQ(partMaterial, panel().customIcMaterial);
    EXPECT_EQ(partMaterial->colors.at("_FillColor"), red);
    const eng::MaterialPtr slot =
        bc->outerCircle->gameObject()->child(0)->getComponent<eng::MeshRenderer>()->material;
    EXPECT_EQ(slot, panel().customDisMaterial);
    // This material is checked through its plain `color`, while the inner circle keeps its colour
    // under "_FillColor".
    EXPECT_EQ(slot->color, blue);
    // The custom theme works on materials of its own, so the theme's material comes out unchanged.
    EXPECT_EQ(themeIc->colors.at("_FillColor"), themeFill);
}

TEST_F(TuningPanel, CustomBackgroundReachesTheGradient) {
    toPlay();
    const eng::MaterialPtr bg = ColorManager::instance->backgroundMaterial;
    // Copied before the switch, because the background is changed in place on this same material.
    const eng::Color levelTop = bg->colors.at("_GradientTopColor");
    panel().customBgToggle.setIsOn(true);
    EXPECT_EQ(panel().dropDownMaterial.value, 6);
    EXPECT_TRUE(panel().dropDownMaterial.shown);
    // The picker starts from the level's own top colour, so turning the switch on does not change
    // the picture yet.
    EXPECT_EQ(panel().colorPicker.CurrentColor, levelTop);
    const eng::Color green{0.1f, 0.9f, 0.2f, 1.0f};
    // Entry 6 is the top of the gradient and entry 7 the bottom.
    panel().dropDownMaterial.setValue(7);
    panel().colorPicker.setCurrentColor(green);
    EXPECT_EQ(bg->colors.at("_GradientBottomColor"), green);
    EXPECT_EQ(panel().backGroundGradientBottomColor, green);
    game.gameManager->restartLevelClicked();
    // A load normally sets the level's background; while the switch is on, the picked colour has
    // to win over it.
    EXPECT_EQ(bg->colors.at("_GradientBottomColor"), green) << "kept by the next load";

    panel().customBgToggle.setIsOn(false);
    // Switching off drops the picked colour at once, with no restart in between.
    EXPECT_NE(bg->colors.at("_GradientBottomColor"), green);
}

}  // namespace
