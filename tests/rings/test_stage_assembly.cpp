/*
 * Checks the built stage in two ways: the geometry of the rings and skin templates, and what
 * BlockController does to its rings when a stage is set. The geometry tests call ready() and
 * measure the rings as they stand. The skin and stage tests put a level number in the shared store
 * or a StageInfo in the fixture's level, call setInfo, and then inspect the rings. Where the
 * stage's arrangement matters, startIntro follows setInfo before the checks. The path helper turns
 * the ring it is given and leaves it turned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/MeshRenderer.h"
#include "engine/Store.h"
#include "player/Player.h"
#include "rings/RingPiece.h"
#include "rings/RingTestSupport.h"
#include "rings/TimeFillForOuterObstacles.h"
#include "scene/StageTemplate.h"

namespace {

// Every piece, turned onto the line of fire (world Euler z 0), lies on the ball's path.
void expectOnTheBallsPath(Blocks* ring, const eng::GameObject* stage, float lineY) {
    eng::GameObject* go = ring->gameObject();
    int parts = 0;
    for (int i = 0; i < go->childCount(); ++i) {
        eng::GameObject* part = go->child(i);
        // The holder of the broken pieces is a child of the ring like the parts, but it has no
        // place on the path and must stay out of the count of 36.
        if (Blocks::isBrokenPartsHolder(part))
            continue;
        ++parts;
        const eng::Vec3 e = go->eulerAngles();
        // The ring's angle is read again for each part because the previous turn stays in place.
        // With the ring at 90 and a part at 30, the ring goes to 60 and the part to 0.
        go->setEulerAngles({e.x, e.y, e.z - part->eulerAngles().z});
        // The sine lets 360 pass as 0, though 180 passes as well. A failed ASSERT leaves only this
        // helper, so the calling test goes on to its next ring.
        ASSERT_NEAR(std::sin(glm::radians(part->eulerAngles().z)), 0.0f, 1e-4f);
        const eng::Vec3 p = part->position() - stage->position();
        EXPECT_NEAR(p.x, 0.0f, 1e-4f) << go->name() << " part " << i;
        EXPECT_NEAR(p.y, lineY, 1e-4f) << go->name() << " part " << i;
        ASSERT_NE(part->getComponent<eng::MeshRenderer>(), nullptr);
        ASSERT_NE(part->getComponent<RingPiece>(), nullptr);
    }
    EXPECT_EQ(parts, 36) << go->name();
}

TEST_F(RingFixture, EveryRingMeetsTheBallsPathOnTheLineOfFire) {
    ready();
    const float lineY = Player::instance->basePositionOfPlayer.y - 0.1f;
    for (Blocks* ring : {bc->innerCircle_slice_mesh_normal, bc->innerCircle_slice_mesh_map,
                         bc->outerCircleType1, bc->bonusCircle})
        expectOnTheBallsPath(ring, bc->gameObject(), lineY);
    // Skins are templates, so each one is instantiated under the stage object before its parts can
    // be measured against the stage's position.
    for (const eng::Template& skin : bc->blockSkinsPrefabs) {
        eng::GameObject* go = scene->instantiate(skin, bc->gameObject());
        expectOnTheBallsPath(go->getComponent<Blocks>(), bc->gameObject(), lineY);
    }
    // Guards against an empty list, with which the loop above would check nothing.
    EXPECT_GE(bc->blockSkinsPrefabs.size(), 2u);
    // Balls meet the stage in the obstacle ring's plane.
    EXPECT_FLOAT_EQ(bc->explosionPosition->position().z,
                    bc->outerCircleType1->gameObject()->position().z);
}

TEST_F(RingFixture, PiecesAreAsWideAsTheyCountInPlay) {
    ready();
    for (eng::GameObject* slot : bc->outerCircleType1->gameObject()->children()) {
        EXPECT_FLOAT_EQ(slot->getComponent<RingPiece>()->arcDegrees, 2.0f * 8.0f);
        EXPECT_NE(slot->getComponent<TimeFillForOuterObstacles>(), nullptr);
    }
    // Counting to 36 instead of walking the children keeps the loop off the brokenParts holder,
    // which belongs to the same ring. The arcs close the circle: 36 * 10 = 360.
    for (int i = 0; i < 36; ++i) {
        EXPECT_FLOAT_EQ(bc->innerCircle_slice_mesh_normal->gameObject()
                            ->child(i)
                            ->getComponent<RingPiece>()
                            ->arcDegrees,
                        10.0f);
    }
}

TEST_F(RingFixture, InnerRingsHoldTheirBrokenPieces) {
    ready();
    for (Blocks* ring : {bc->innerCircle_slice_mesh_normal, bc->innerCircle_slice_mesh_map}) {
        eng::GameObject* holder = ring->gameObject()->findChild("brokenParts");
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->childCount(), 36);
        for (eng::GameObject* group : holder->children()) {
            // A group without pieces would let the inner loop pass with nothing checked.
            ASSERT_GT(group->childCount(), 0);
            for (eng::GameObject* piece : group->children())
                EXPECT_FALSE(piece->activeSelf());
        }
    }
}

TEST_F(RingFixture, EachBonusPartCarriesItsGoldFirst) {
    ready();
    eng::GameObject* ring = bc->bonusCircle->gameObject();
    for (int i = 0; i < 36; ++i) {
        eng::GameObject* part = ring->child(i);
        ASSERT_GT(part->childCount(), 0);
        // The gold is fetched by index, not by name, so another child placed before it fails the
        // test.
        eng::GameObject* gold = part->child(0);
        EXPECT_EQ(gold->name(), "gold");
        EXPECT_LT(glm::length(gold->position() - part->position()), 1e-4f) << "part " << i;
    }
}

TEST_F(RingFixture, SkinIndexFollowsTheLevelTens) {
    ready();
    ASSERT_EQ(bc->blockSkinsPrefabs.size(), 2u);
    // The expected values fit (level / 10) % 3 in whole numbers, where 3 is the two skins plus
    // index 0 for the plain ring. Level 29 gives 2 % 3 = 2, and level 30 gives 3 % 3 = 0.
    const std::vector<std::pair<int, int>> cases = {{1, 0},  {9, 0},  {10, 1}, {19, 1},
                                                    {20, 2}, {29, 2}, {30, 0}, {39, 0}};
    for (const auto& [levelNumber, skin] : cases)
        EXPECT_EQ(bc->skinIndexFor(levelNumber), skin) << "level " << levelNumber;
}

// Skin rings on show (a skin out of use is hidden and kept for its next level).
int shownSkins(const BlockController* bc) {
    int n = 0;
    for (eng::GameObject* child : bc->gameObject()->children()) {
        // With start position 0, rfind can match only at the front of the name, so this is a
        // prefix test that takes in both the hexagon and the crystal.
        if (!child->isDestroyed() && child->activeSelf() &&
            child->name().rfind("innerCircle_skin", 0) == 0)
            ++n;
    }
    return n;
}

TEST_F(RingFixture, SkinInstancesLiveWhileTheirIndexLasts) {
    ready();
    // Level 11 falls under index 1, the hexagon. The levels used from here on give the indexes 1,
    // 1, 2, 0, 1, 2, so a skin is kept, swapped, dropped and brought back.
    eng::Store::shared().setInt("LEVEL", 11);
    bc->setInfo(1);
    Blocks* hex = bc->innerCircle;
    EXPECT_EQ(hex->gameObject()->name(), "innerCircle_skin_hexagon");
    const eng::Quat upright = hex->gameObject()->localRotation();
    EXPECT_EQ(bc->tempInnerCircleSkinIndex, 1);
    eng::Store::shared().setInt("LEVEL", 12);
    bc->setInfo(1);
    EXPECT_EQ(bc->innerCircle, hex) << "the same skin is kept";
    eng::Store::shared().setInt("LEVEL", 21);
    bc->setInfo(1);
    EXPECT_FALSE(hex->gameObject()->activeSelf()) << "out of sight";
    Blocks* crystal = bc->innerCircle;
    EXPECT_EQ(crystal->gameObject()->name(), "innerCircle_skin_crystal");
    eng::Store::shared().setInt("LEVEL", 31);
    bc->setInfo(1);
    EXPECT_EQ(bc->innerCircle, bc->innerCircle_slice_mesh_normal);
    EXPECT_EQ(shownSkins(bc), 0);

    // The next round of skins takes the same rings again, upright, and makes no objects.
    const std::size_t objects = scene->objects().size();
    eng::Store::shared().setInt("LEVEL", 41);
    // The hidden ring is tilted so that the upright check below fails unless setInfo resets the
    // rotation.
    hex->gameObject()->setLocalEulerAngles({0.0f, 0.0f, 33.0f});
    bc->setInfo(1);
    EXPECT_EQ(bc->innerCircle, hex);
    EXPECT_TRUE(hex->gameObject()->activeSelf());
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its sign is dropped because q and -q are the same turn. A leftover tilt of 33 degrees would
    // give cos(16.5), about 0.959, which is under the limit.
    EXPECT_GT(std::abs(glm::dot(hex->gameObject()->localRotation(), upright)), 0.9999f);
    eng::Store::shared().setInt("LEVEL", 51);
    bc->setInfo(1);
    EXPECT_EQ(bc->innerCircle, crystal);
    EXPECT_EQ(shownSkins(bc), 1);
    EXPECT_EQ(scene->objects().size(), objects);
}

TEST_F(RingFixture, AMapLevelSkinDoesNotStayOnShowLater) {
    ready();
    eng::Store::shared().setInt("LEVEL", 13);
    bc->setInfo(1);
    eng::Store::shared().setInt("LEVEL", 24);  // a map level of the next skin
    ASSERT_TRUE(gm->isInMapMode());
    bc->setInfo(1);
    EXPECT_EQ(bc->innerCircle->gameObject()->name(), "innerCircle_skin_crystal");
    eng::Store::shared().setInt("LEVEL", 13);  // back to the remembered index
    bc->setInfo(1);
    EXPECT_EQ(bc->innerCircle->gameObject()->name(), "innerCircle_skin_hexagon");
    // One ring on show means the crystal was put away when the hexagon came back.
    EXPECT_EQ(shownSkins(bc), 1);
}

TEST_F(RingFixture, TheBonusPictureShowsInBonusLevelsOnly) {
    ready();
    eng::Store::shared().setInt("LEVEL", 5);
    ASSERT_TRUE(gm->isInBonusMode());
    bc->setInfo(1);
    EXPECT_TRUE(bc->p1->gameObject()->activeSelf());
    eng::Store::shared().setInt("LEVEL", 6);
    bc->setInfo(1);
    EXPECT_FALSE(bc->p1->gameObject()->activeSelf()) << "no gift box over a normal stage";
}

TEST_F(RingFixture, StageRecordOpensObstaclesAndClosesGlass) {
    ready();
    StageInfo info;
    info.innerCircle_blockToBeClosedIndexes = {4, 17};
    info.outerCircle_blockToBeOpenedIndexes = {3, 7};
    info.innerCircleSpeed = 40.0f;
    info.outerCircleSpeed = 0.0f;
    info.outerCircleMovementType = MovementType::SLOW_DOWN_RETURN_BACK_AT_180;
    // make_shared copies info, so later edits to info do not reach this stage, and the second half
    // has to build a new one.
    level.stages = {std::make_shared<StageInfo>(info)};
    gm->currentLevelInfo = &level;
    bc->setInfo(1);
    startIntro();
    Blocks* inner = bc->innerCircle;
    // The 36 parts less the two closed ones leave 34, and the life starts at the same number.
    EXPECT_EQ(inner->partCount, 34);
    EXPECT_EQ(inner->remainingLife, 34);
    EXPECT_FALSE(inner->gameObject()->child(4)->activeSelf());
    EXPECT_FALSE(inner->isCw) << "odd stations turn counter-clockwise";

    Blocks* outer = bc->outerCircle;
    for (int j = 0; j < outer->gameObject()->childCount(); ++j)
        EXPECT_EQ(outer->gameObject()->child(j)->activeSelf(), j == 3 || j == 7) << "slot " << j;
    EXPECT_FALSE(outer->isCw) << "an outer speed of 0 turns at the inner speed, backwards";
    EXPECT_FLOAT_EQ(outer->speed, -40.0f);
    EXPECT_FLOAT_EQ(outer->toTurnDegree, 15.0f);
    EXPECT_TRUE(outer->canRotate);

    info.outerCircle_blockToBeOpenedIndexes.clear();
    info.outerCircleSpeed = -25.0f;
    info.innerCircle_blockToBeClosedIndexes.clear();
    // Closing all 36 parts tries the lower end, where partCount must come down to 0. Both ring
    // pointers were fetched before the second setInfo, so the checks expect the same ring objects
    // to be arranged again.
    for (int i = 0; i < 36; ++i)
        info.innerCircle_blockToBeClosedIndexes.push_back(i);
    level.stages = {std::make_shared<StageInfo>(info)};
    bc->setInfo(1);
    startIntro();
    EXPECT_FLOAT_EQ(outer->toTurnDegree, 0.0f) << "no open obstacle, no offset";
    EXPECT_FLOAT_EQ(outer->speed, -25.0f);
    EXPECT_EQ(inner->partCount, 0);
}

TEST_F(RingFixture, TheFrameLoopTurnsTheCurrentObstacleRing) {
    ready();
    StageInfo info;
    info.outerCircle_blockToBeOpenedIndexes = {0};
    info.outerCircleSpeed = 50.0f;
    level.stages = {std::make_shared<StageInfo>(info)};
    gm->currentLevelInfo = &level;
    bc->setInfo(1);
    startIntro();
    Blocks* outer = bc->outerCircle;
    // Read after startIntro, so that turns made while arranging do not count. At speed 50, a run
    // of 1.0 s should move the ring by 50 degrees, with one degree of slack.
    const float start = outer->gameObject()->eulerAngles().z;
    runFor(1.0);
    EXPECT_LT(angleBetween(outer->gameObject()->eulerAngles().z, start + 50.0f), 1.0f);
    EXPECT_LT(angleBetween(bc->innerCircle->gameObject()->eulerAngles().z, 90.0f), 1e-3f)
        << "the inner ring turns only when hit";
}

TEST_F(RingFixture, AStageMissingFromTheLevelIsReportedNotPlayed) {
    ready();
    level.stages.clear();
    gm->currentLevelInfo = &level;
    // The level holds no stage at all, so the request has nothing to arrange and must end in the
    // log message.
    bc->setInfo(2);
    startIntro();
    EXPECT_TRUE(loggedContaining("cannot be arranged"));
}

// A stage's arrangement stops every obstacle's fill and empties it, whatever it was doing; the
// freeze mode's fill would otherwise run on into the new stage.
TEST_F(RingFixture, ArrangingAStageStopsAndEmptiesEveryObstacleFill) {
    ready();
    level.stages = {std::make_shared<StageInfo>()};
    gm->currentLevelInfo = &level;
    eng::GameObject* outer = bc->outerCircleType1->gameObject();
    ASSERT_GT(outer->childCount(), 0);
    for (int j = 0; j < outer->childCount(); ++j) {
        auto* fill = outer->child(j)->getComponent<TimeFillForOuterObstacles>();
        ASSERT_NE(fill, nullptr) << "slot " << j;
        // Odd slots get 10 and even slots 0.1, so the reset is tried on fills started with very
        // different values.
        fill->StartFill(j % 2 ? 10.0f : 0.1f);
    }
    runFor(0.5);
    bc->setInfo(1);
    startIntro();
    for (int j = 0; j < outer->childCount(); ++j) {
        const auto* fill = outer->child(j)->getComponent<TimeFillForOuterObstacles>();
        EXPECT_FALSE(fill->isFillActive) << "slot " << j;
        // Exact zero is meant: a fill that was merely stopped part-way would keep some amount and
        // fail.
        EXPECT_EQ(fill->currentFillAmount, 0.0f) << "slot " << j;
    }
}

}  // namespace
