/*
 * Checks which of the player's seven character models is shown and animated, in a full scene made
 * by PlayerFixture. Settings that must be in place from the start, the stored ids and
 * config.tuning, are written before build(). The tests then read the models back as children 0 to
 * 6 of the player's object, the child index being the character id.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/Animator.h"
#include "engine/Store.h"
#include "player/BallPool.h"
#include "player/CharacterOption.h"
#include "player/PBallPool.h"
#include "player/PlayerFixture.h"
#include "tuning/SettingsManager.h"

namespace {

class Character : public PlayerFixture {};

TEST_F(Character, OneModelPerShopCharacterAndOneTemplatePerKind) {
    build();
    eng::GameObject* character = player()->gameObject();
    ASSERT_EQ(character->childCount(), 7) << "child number = shop id; the camera rig is apart";
    for (int id = 0; id < 7; ++id) {
        auto* option = character->child(id)->getComponent<CharacterOption>();
        ASSERT_NE(option, nullptr) << id;
        EXPECT_NE(option->animator, nullptr) << id;
    }
    EXPECT_NE(player()->cameraContainer, nullptr);
    EXPECT_NE(player()->cameraContainer->parent(), character);
    EXPECT_EQ(BallPool::instance->ballPrefabs.size(), 7u);
    EXPECT_EQ(PBallPool::instance->ballPrefabs.size(), 7u);
}

TEST_F(Character, ModelsStartIdleBeforeTheirFirstFrame) {
    build();
    step();
    auto* option = player()->gameObject()->child(0)->getComponent<CharacterOption>();
    EXPECT_EQ(option->animState, CharacterAnimState::idle);
    EXPECT_EQ(option->animator->state(), "idle");
}

TEST_F(Character, StoredIdOutsideTheModelsFallsBackToTheFirst) {
    // One below the first id, one past the last, and one far out.
    for (int bad : {-1, 7, 99}) {
        eng::Store::shared().setInt("lastSelectedCharacterID", bad);
        build();
        step();
        EXPECT_EQ(player()->selectedCharacter(),
                  player()->gameObject()->child(0)->getComponent<CharacterOption>())
            << bad;
        // Nothing is checked after these calls: they only have to run to their end with the bad id
        // still stored.
        player()->playFireAnim();
        player()->playFlyAnim();
        player()->resetData();
        // Drops the scene so that the next bad id meets a fresh build.
        scene.reset();
    }
}

struct DisplayCase {
    bool toggleForDisplayChar;
    int shownModel;  // -1: none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DisplayCase.
void PrintTo(const DisplayCase& c, std::ostream* os) {
    *os << (c.toggleForDisplayChar ? "shown" : "hidden");
}

class CharacterDisplay : public PlayerFixture, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(CharacterDisplay, ResetDataFollowsTheTuningPanelSwitch) {
    eng::Store::shared().setString("UnlockedCharacterIDs", "_0__4_");
    eng::Store::shared().setInt("lastSelectedCharacterID", 4);
    config.tuning = true;
    build();
    step();
    SettingsManager::instance->toggleForDisplayChar.isOn = GetParam().toggleForDisplayChar;
    player()->resetData();
    // With shownModel at -1 no id matches, so all seven models must be hidden.
    for (int id = 0; id < 7; ++id)
        EXPECT_EQ(player()->gameObject()->child(id)->activeSelf(), id == GetParam().shownModel)
            << id;
}

INSTANTIATE_TEST_SUITE_P(Switch, CharacterDisplay,
                         ::testing::Values(DisplayCase{true, 4}, DisplayCase{false, -1}));

TEST_F(Character, WithoutTheTuningPanelResetDataLeavesTheModels) {
    eng::Store::shared().setString("UnlockedCharacterIDs", "_0__4_");
    eng::Store::shared().setInt("lastSelectedCharacterID", 4);
    build();
    step();
    // The shop's start-up shows the stored character; a reset leaves that as it is.
    player()->gameObject()->child(0)->setActive(true);
    // Model 0 was switched on by hand beside model 4. A reset that chose a model would hide it
    // again, so both staying active shows that the models were left alone.
    player()->resetData();
    EXPECT_TRUE(player()->gameObject()->child(0)->activeSelf());
    EXPECT_TRUE(player()->gameObject()->child(4)->activeSelf());
}

TEST_F(Character, CameraFollowKeepsTheTuningPanelsDistance) {
    config.tuning = true;
    build();
    step();
    SettingsManager::instance->cameraPlayerZDistance = -2.5f;
    // Called directly, with no step in between, so the position read next is the one this call
    // set.
    player()->followCamera();
    EXPECT_FLOAT_EQ(player()->cameraContainer->position().z,
                    player()->gameObject()->position().z - 2.5f);
}

}  // namespace
