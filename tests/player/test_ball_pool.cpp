/*
 * Tests the pool that recycles balls, in a scene without the rest of the game. A ball moves from
 * the idle list to the active list when handed out and goes back when it is returned. Choosing a
 * skin replaces the whole stock with 30 idle balls made from that skin's template. The pool grows
 * when the idle list runs dry, so the tests compare the sizes of both lists after each operation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "scene/PlayerBuilder.h"

namespace {

// A scene holding only the pool and its seven templates.
class BallPoolTest : public ::testing::Test {
  protected:
    // Templates are added in the order of the enum, so a skin number is also its index in the
    // list. The single default template lets the pool make balls before any skin is selected.
    void SetUp() override {
        scene = std::make_unique<eng::Scene>();
        pool = scene->createObject("BallPool")->addComponent<BallPool>();
        for (int kind = 0; kind < kCharFireTypeCount; ++kind)
            pool->ballPrefabs.push_back(
                player_builder::makeBallTemplate(static_cast<CharFireTypeEnum>(kind)));
        pool->ballPrefab = pool->ballPrefabs.front();
    }
    // The pool hands out inactive balls, so this does the caller's part and switches the ball on.
    Ball* fire() {
        Ball* b = pool->getABall();
        b->gameObject()->setActive(true);
        return b;
    }

    // The scene owns the pool and its balls; the pointer below is valid only while the scene
    // lives.
    std::unique_ptr<eng::Scene> scene;
    BallPool* pool = nullptr;
};

TEST_F(BallPoolTest, SetupMakesIdleParkedNormalBalls) {
    pool->ChangeSelectedSkin(0);
    ASSERT_EQ(pool->inactiveBallList.size(), 30u);
    EXPECT_TRUE(pool->activeBallList.empty());
    for (Ball* b : pool->inactiveBallList) {
        EXPECT_FALSE(b->gameObject()->activeSelf());
        EXPECT_EQ(b->gameObject()->position(), BallPool::kParkedPosition);
        EXPECT_EQ(b->GetBallType(), BallType::NORMAL);
    }
}

TEST_F(BallPoolTest, HandOutTakesTheOldestReturnedAndGrowsWhenEmpty) {
    // Before any selection the pool makes balls one at a time.
    Ball* first = pool->getABall();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->gameObject()->activeSelf()) << "the caller activates it";
    pool->aBallDestroyed(first);

    // The 30 idle balls less a and b leave 28. Those go out first, and then b and a follow in the
    // order of their return.
    pool->ChangeSelectedSkin(0);
    Ball* a = fire();
    Ball* b = fire();
    pool->aBallDestroyed(b);
    pool->aBallDestroyed(a);
    // Both went to the back of the idle list, b first.
    for (int i = 0; i < 28; ++i)
        fire();
    EXPECT_EQ(fire(), b);
    EXPECT_EQ(fire(), a);
    EXPECT_EQ(pool->activeBallList.size(), 30u);
    fire();  // the 31st is made on the spot
    EXPECT_EQ(pool->activeBallList.size(), 31u);
    pool->deActiveAllBalls();
    EXPECT_EQ(pool->inactiveBallList.size(), 31u) << "the extra ball stays in the pool";
}

// If the second return were accepted, the idle list would hold 31 entries with b twice, and two
// later shots could get the same ball.
TEST_F(BallPoolTest, GivingBackABallNotInFlightDoesNothing) {
    pool->ChangeSelectedSkin(0);
    Ball* b = fire();
    pool->aBallDestroyed(b);
    pool->aBallDestroyed(b);
    EXPECT_EQ(pool->inactiveBallList.size(), 30u);
    EXPECT_TRUE(pool->activeBallList.empty());
}

// No skin is selected here, so all 120 balls are made on demand. The first call returns 99 and
// leaves 21; the second clears the rest.
TEST_F(BallPoolTest, DeActiveAllBallsGivesBackAtMost99PerCall) {
    for (int i = 0; i < 120; ++i)
        fire();
    pool->deActiveAllBalls();
    EXPECT_EQ(pool->activeBallList.size(), 21u);
    EXPECT_EQ(pool->inactiveBallList.size(), 99u);
    pool->deActiveAllBalls();
    EXPECT_TRUE(pool->activeBallList.empty());
}

TEST_F(BallPoolTest, KindChangeRebuildsFromTheNewTemplateAndDestroysBallsInFlight) {
    pool->ChangeSelectedSkin(0);
    Ball* flying = fire();
    eng::GameObject* flyingObject = flying->gameObject();
    pool->ChangeSelectedSkin(static_cast<int>(CharFireTypeEnum::ARROW));
    EXPECT_TRUE(flyingObject->isDestroyed()) << "balls in flight are never resolved";
    EXPECT_TRUE(pool->activeBallList.empty());
    ASSERT_EQ(pool->inactiveBallList.size(), 30u);
    for (Ball* b : pool->inactiveBallList)
        EXPECT_EQ(b->gameObject()->name(), "ball_arrow");
    // The balls are counted after a step, so that those marked as destroyed have left the scene's
    // list. The total of 30 also shows that the templates are not among its objects.
    scene->step(1.0f / 60.0f);
    int balls = 0;
    for (const auto& o : scene->objects())
        balls += o->getComponent<Ball>() != nullptr;
    EXPECT_EQ(balls, 30) << "the old balls are gone";
}

TEST_F(BallPoolTest, KindOutsideTheTemplatesThrowsAndLeavesThePool) {
    pool->ChangeSelectedSkin(2);
    Ball* flying = fire();
    // The values lie just below the range, just past the last of the seven templates, and far
    // outside it.
    for (int bad : {-1, 7, 1000})
        EXPECT_THROW(pool->ChangeSelectedSkin(bad), std::out_of_range) << bad;
    EXPECT_EQ(pool->activeBallList.size(), 1u);
    EXPECT_EQ(pool->activeBallList.front(), flying);
    EXPECT_EQ(pool->inactiveBallList.size(), 29u);
    // The next ball still comes from skin 2, so the failed calls changed neither the stock nor the
    // selection.
    EXPECT_EQ(pool->getABall()->gameObject()->name(), "ball_shruken");
}

TEST_F(BallPoolTest, EachBallHasItsOwnMaterial) {
    pool->ChangeSelectedSkin(0);
    Ball* a = fire();
    Ball* b = fire();
    // Only the first ball is painted red. If both shared a material, the second would turn red too
    // instead of staying white.
    a->ballColor = {1, 0, 0, 1};
    a->setBallSkin();  // without a game manager the ball keeps its colour
    auto* ra = a->gameObject()->getComponent<eng::MeshRenderer>();
    auto* rb = b->gameObject()->getComponent<eng::MeshRenderer>();
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(ra->material->color, eng::Color(1, 0, 0, 1));
    EXPECT_EQ(rb->material->color, eng::Color(1, 1, 1, 1));
}

}  // namespace
