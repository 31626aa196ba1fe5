/*
 * Fires single shots at a stage in play and checks what each one hits, then follows a failure into
 * both of the game-over choices. The fixture brings the game to play and can place one obstacle at
 * a chosen angle, after which shots go straight to the game manager's collision check, with the
 * time left until contact as an argument. Scenes are posed by hand with the rings stopped, so the
 * outcome depends on angles and not on frame timing. A failed shot shows as the MENU state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerDownArea.h"
#include "host/HostPlatform.h"
#include "host/SimulatedHost.h"
#include "levels/LevelRecords.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "support/GameFixture.h"
#include "ui/UiManager.h"

namespace {

// Shots resolved against the real stage: the obstacle ring's slots and the inner ring's parts.
class ShotFlow : public GameFixture {
  protected:
    // Stored values such as the level must be set before this call, because it builds the game. A
    // failed assertion in here leaves only this helper, not the test that called it.
    void toInPlay() {
        build();
        runUntil(kReady);
        gm = game.gameManager;
        ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
        touchStartArea();
        ASSERT_EQ(gm->gameState, GameState::INGAME);
        bc = gm->getCurrentBlockController();
        ASSERT_NE(bc, nullptr);
    }
    // Leaves one obstacle slot open, standing `angle` degrees from the line of fire, and keeps
    // the ring still so the angle at contact is the angle now.
    void oneObstacleAt(float angle) {
        Blocks* ring = bc->outerCircle;
        ring->StopRotation();
        // The collision check projects the angle from this speed even when the ring is not
        // turning, so it has to be zero as well.
        ring->speed = 0.0f;
        for (eng::GameObject* slot : ring->gameObject()->children())
            slot->setActive(false);
        eng::GameObject* slot = ring->gameObject()->child(0);
        slot->setActive(true);
        // With the ring at zero, the slot's angle is its own offset on the ring. For an offset of
        // 30 and a wanted angle of 8, the ring is then turned to -22.
        ring->gameObject()->setEulerAngles({0.0f, 0.0f, 0.0f});
        const float z = slot->eulerAngles().z;
        ring->gameObject()->setEulerAngles({0.0f, 0.0f, angle - z});
    }
    Ball* aBall() {
        Ball* ball = BallPool::instance->getABall();
        ball->gameObject()->setPosition({0.0f, 1.0f, 1.0f});
        return ball;
    }
    // Zero time to contact means the present angles are the ones judged.
    void shoot() { gm->CheckForCollision(0.0f, aBall(), {}); }
    void click(const char* name) {
        eng::GameObject* o = scene->find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->getComponent<eng::Button>()->click()) << name;
    }

    // Both pointers are filled by toInPlay and must be fetched again through it after the scene is
    // rebuilt.
    GameManager* gm = nullptr;
    BlockController* bc = nullptr;
};

// The window reaches 8 degrees to either side of the line of fire: 352 is 8 degrees short of a
// full turn and still ends the attempt, while 351.5 is 8.5 away and gets past.
TEST_F(ShotFlow, ObstacleWindowIsEightDegreesInclusive) {
    struct Case {
        float angle;
        bool ends;
    };
    for (const Case c : {Case{8.0f, true}, Case{352.0f, true}, Case{0.0f, true}, Case{8.5f, false},
                         Case{351.5f, false}, Case{180.0f, false}}) {
        SCOPED_TRACE(c.angle);
        toInPlay();
        oneObstacleAt(c.angle);
        const int life = bc->innerCircle->remainingLife;
        shoot();
        EXPECT_EQ(gm->gameState == GameState::MENU, c.ends);
        EXPECT_EQ(bc->innerCircle->remainingLife, c.ends ? life : life - 1)
            << "a shot that gets past breaks a part";
        // Drops the used scene so that the next angle starts from a fresh stage with no broken
        // parts.
        scene.reset();
    }
}

TEST_F(ShotFlow, TheAngleIsProjectedToTheMomentOfContact) {
    toInPlay();
    oneObstacleAt(20.0f);
    // At -100 degrees a second the slot goes from 20 to 15 in 0.05 s, and to 7 in 0.13 s. No frame
    // runs between the two shots, so both start from 20.
    bc->outerCircle->speed = -100.0f;  // reaches the line of fire 0.12 s from now
    gm->CheckForCollision(0.05f, aBall(), {});
    EXPECT_EQ(gm->gameState, GameState::INGAME) << "15 degrees off at contact";
    gm->CheckForCollision(0.13f, aBall(), {});
    EXPECT_EQ(gm->gameState, GameState::MENU) << "7 degrees off at contact";
}

TEST_F(ShotFlow, BonusPartsWithinTenDegreesAreStruckNearestFirst) {
    // Level 5 is the first bonus level of the five-level rhythm.
    eng::Store::shared().setInt("LEVEL", 5);
    toInPlay();
    ASSERT_TRUE(gm->isInBonusMode());
    Blocks* ring = bc->bonusCircle;
    ring->StopRotation();
    ring->speed = 0.0f;
    eng::GameObject* root = ring->gameObject();
    // Turns the ring so that `part` stands at `angle` degrees.
    auto place = [&](eng::GameObject* part, float angle) {
        root->setEulerAngles({0.0f, 0.0f, 0.0f});
        // The part's angle is read while the ring stands at zero, so the turn is the wanted angle
        // less the part's own offset.
        root->setEulerAngles({0.0f, 0.0f, angle - part->eulerAngles().z});
    };
    eng::GameObject* p0 = root->child(0);
    eng::GameObject* p1 = root->child(1);
    eng::GameObject* p2 = root->child(2);

    // Parts stand 10 degrees apart: with part 0 at 10, part 1 is on the line and is struck.
    place(p0, 10.0f);
    ASSERT_NEAR(std::fmod(p1->eulerAngles().z + 360.0f, 360.0f), 0.0f, 1e-3f);
    shoot();
    EXPECT_TRUE(p0->activeSelf());
    EXPECT_FALSE(p1->activeSelf()) << "the nearest part is struck";

    // Part 0 at 10 and part 2 at 350 are equally near: the scan from the top finds part 2.
    for (eng::GameObject* p : root->children()) {
        // Leaves just the two parts that tie, each 10 degrees from the line on opposite sides.
        if (p != p0 && p != p2)
            p->setActive(false);
    }
    shoot();
    EXPECT_TRUE(p0->activeSelf());
    EXPECT_FALSE(p2->activeSelf()) << "a tie goes to the higher child index";

    // Alone, part 0 is struck at exactly 10 degrees but not at 10.5.
    place(p0, 10.5f);
    // Part 2 fell to the shot before, so part 0 is the one target left and a miss can only come
    // from the window.
    shoot();
    EXPECT_TRUE(p0->activeSelf()) << "10.5 degrees is outside the window";
    place(p0, 10.0f);
    shoot();
    EXPECT_FALSE(p0->activeSelf()) << "10 degrees is inside";
}

TEST_F(ShotFlow, SkipRestartsTheLevelWithScoreZero) {
    toInPlay();
    // A first hit earns points, so the zero after the skip shows a reset and not a score that
    // never rose.
    shoot();
    ASSERT_GT(gm->score(), 0);
    oneObstacleAt(0.0f);
    shoot();
    // Gives the game-over panel time to open before its button is clicked.
    runFor(1.1);
    click("SkipButton");
    EXPECT_EQ(gm->score(), 0);
    EXPECT_EQ(gm->currentStage, 0);
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING);
}

TEST_F(ShotFlow, SecondChanceResumesTheSameStageWithItsPartsStillBroken) {
    // The rewarded video needs a host to play it, so the simulated one is installed before the
    // game is built.
    HostPlatform::install(HostPlatform::make(eng::HostMode::simulated));
    toInPlay();
    for (int i = 0; i < 3; ++i)
        shoot();
    // Life and score are noted before the failure, to be compared once play resumes.
    const int life = bc->innerCircle->remainingLife;
    const int score = gm->score();
    oneObstacleAt(0.0f);
    shoot();
    runFor(1.1);
    click("SecondChanceButton");
    runFor(SimulatedHost::kVideoSeconds + 0.5);
    EXPECT_EQ(gm->gameState, GameState::INGAME);
    // The same controller means the stage was resumed and not built again.
    EXPECT_EQ(gm->getCurrentBlockController(), bc);
    EXPECT_EQ(bc->innerCircle->remainingLife, life);
    EXPECT_EQ(gm->score(), score);
    EXPECT_EQ(gm->secondChances, 1);
    // The installed host is not tied to this scene, so it is put back to none for the tests that
    // follow.
    HostPlatform::install(HostPlatform::make(eng::HostMode::none));
}

}  // namespace
