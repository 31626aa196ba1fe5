// Stored values written by another writer at the edges of int: the game reads them within a
// sound range and never overflows on what it writes back.
#include <gtest/gtest.h>

#include <climits>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Store.h"
#include "levels/AdaptiveLevels.h"
#include "levels/LevelManager.h"
#include "shop/MarketManager.h"
#include "support/GameFixture.h"
#include "ui/RateUsManager.h"

namespace {

// Tests here write the extreme value to the store first and build the game afterwards, so the game
// meets it on its normal start.
class StoredRanges : public GameFixture {
  protected:
    eng::Store& store() { return eng::Store::shared(); }
    void toInPlay() {
        build();
        runUntil(kReady);
        gm = game.gameManager;
        ASSERT_EQ(gm->gameState, GameState::READY_FOR_SHOOT);
        touchStartArea();
        ASSERT_EQ(gm->gameState, GameState::INGAME);
    }
    GameManager* gm = nullptr;
};

TEST_F(StoredRanges, HugeLevelScoresWithoutWrapping) {
    store().setInt("LEVEL", 2'000'000'000);
    toInPlay();
    // The stored level is two billion, yet the getter answers with the cap.
    EXPECT_EQ(gm->LEVEL(), GameManager::kMaxLevel);
    // Each hit adds points in proportion to the level, so 3000 hits at the cap are enough to run
    // past the top of int.
    for (int i = 0; i < 3000; ++i)
        gm->incrementScore(nullptr, nullptr, 0.0f);
    EXPECT_EQ(gm->score(), INT_MAX) << "the score stops at the top, it never turns negative";
    EXPECT_EQ(gm->BEST_SCORE(), INT_MAX);
    // Asks for one level past the cap; the setter stores the cap itself.
    gm->setLEVEL(gm->LEVEL() + 1);
    EXPECT_EQ(store().getInt("LEVEL", 0), GameManager::kMaxLevel);
}

TEST_F(StoredRanges, LowestLevelStillLoadsALevel) {
    store().setInt("LEVEL", INT_MIN);
    toInPlay();
    // The lower limit mirrors the upper one, so even INT_MIN becomes a level that can be loaded.
    EXPECT_EQ(gm->LEVEL(), -GameManager::kMaxLevel);
    EXPECT_NE(gm->currentLevelInfo, nullptr);
}

TEST_F(StoredRanges, LevelGroupAtIntMaxFallsBackToTheDefaultSystem) {
    store().setInt("levelGroupID", INT_MAX);
    toInPlay();
    // The value -1 stands for the default level system, chosen when the stored group matches none.
    EXPECT_EQ(LevelManager::instance->SELECTED_LEVEL_SYSTEM_INDEX, -1);
    EXPECT_NE(gm->currentLevelInfo, nullptr);
}

TEST_F(StoredRanges, OpenCountAtIntMaxStaysThere) {
    store().setInt("GAME_OPEN_COUNT", INT_MAX);
    build();
    // The open is counted by the time this first frame is over, and adding one to INT_MAX would
    // overflow.
    step();
    EXPECT_EQ(game.rateUsManager->gameOpenCount(), INT_MAX);
    EXPECT_EQ(store().getInt("GAME_OPEN_COUNT", 0), INT_MAX);
}

TEST_F(StoredRanges, CoinsStopAtTheTopAndNeverGoBelowZero) {
    store().setInt("userCoinCount", INT_MAX - 2);
    build();
    step();
    ASSERT_NE(MarketManager::instance, nullptr);
    EXPECT_EQ(MarketManager::userCoinCount(), MarketManager::kMaxCoins);
    // Adding 5 to the raw stored INT_MAX - 2 would overflow; the sum stops at the coin cap
    // instead.
    MarketManager::instance->earnCoin(5);
    EXPECT_EQ(store().getInt("userCoinCount", 0), MarketManager::kMaxCoins);
    store().setInt("userCoinCount", -40);
    EXPECT_EQ(MarketManager::userCoinCount(), 0);
    MarketManager::instance->spendCoin(3);
    // The fallback of -1 tells a stored zero from a missing key.
    EXPECT_EQ(store().getInt("userCoinCount", -1), 0);
}

TEST_F(StoredRanges, AdaptiveStepFromIntMaxStaysOnTheTopRung) {
    Values::setAdaptiveActiveStatus(true);
    store().setInt("CurrentAdaptiveIndex", INT_MAX);
    // Level 14 is the 12th normal level: an evaluation with no failures raises the rung.
    store().setInt("LEVEL", 14);
    // Of levels 1 to 14, levels 5 and 10 are bonus levels, which leaves 12 that count towards the
    // evaluation.
    toInPlay();
    // Finishing the level triggers the evaluation, whose step up from INT_MAX must land on the top
    // rung.
    gm->playNextLevelClicked(true);
    EXPECT_EQ(store().getInt("CurrentAdaptiveIndex", 0), AdaptiveLevels::kTopRung);
}

}  // namespace
