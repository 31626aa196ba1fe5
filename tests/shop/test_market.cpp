// Coins, unlocks and selections of the shop, through the whole scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Values.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/ShopFixture.h"
#include "ui/UiManager.h"

namespace {

using Market = ShopFixture;

// An empty store counts as a first run: ten coins, and character 0 and road 0 already owned and
// selected. Those two items are the 2 in the progress text.
TEST_F(Market, FirstRunOwnsAndSelectsCharacterAndRoadZero) {
    buildShop();
    EXPECT_EQ(MarketManager::userCoinCount(), 10);
    EXPECT_EQ(market->goldText->text, "10");
    const int total = static_cast<int>(shop.characters.size() + shop.roads.size());
    EXPECT_EQ(market->progressText->text, "2/" + std::to_string(total));
    // The bar shows the same fraction as the text, so with ten items in all it would stand at 0.2.
    EXPECT_FLOAT_EQ(market->progressBar->fillAmount, 2.0f / total);
    EXPECT_EQ(market->selectedCharacter, character(0));
    EXPECT_EQ(market->selectedRoad, road(0));
    EXPECT_EQ(character(0)->lockState, LockState::active);
    EXPECT_EQ(character(1)->lockState, LockState::locked);
    // A locked item offers its buy layer and hides its select layer. The two are checked together
    // because a tap on the wrong one would run the other action.
    EXPECT_TRUE(character(1)->buyLayerBtn->activeSelf());
    EXPECT_FALSE(character(1)->selectLayerBtn->activeSelf());
    EXPECT_EQ(character(1)->costTxt->text, std::to_string(character(1)->cost));
    EXPECT_EQ(shownModels(), std::vector<int>{0});
    EXPECT_EQ(Values::PLAYER_BULLET_INDEX, 0);
    // Both pools must take the template that belongs to the selected character, since the player's
    // balls and the second pool's balls are built from separate prefabs.
    EXPECT_EQ(built(BallPool::instance->ballPrefab), "ball0");
    EXPECT_EQ(built(pbPool->ballPrefab), "pball0");
    EXPECT_TRUE(eng::Log::errors().empty());
}

// The balance is written behind the manager's back, and the next read must already return it. A
// copy cached at build time would still say 10 here.
TEST_F(Market, CoinsLiveInTheStoreOnly) {
    buildShop();
    store().setInt("userCoinCount", 77);  // an outside writer
    EXPECT_EQ(MarketManager::userCoinCount(), 77);
    MarketItem* chick = character(1);
    // A price equal to the balance counts as affordable, so 77 coins are enough for a cost of 77.
    chick->cost = 77;
    EXPECT_TRUE(chick->canBeUnlockedWithCoin());
    // The sum starts from the stored 77, not from the 10 of the first run: 77 + 5 = 82, and later
    // 82 - 80 = 2.
    market->earnCoin(5);
    EXPECT_EQ(store().getInt("userCoinCount", 0), 82);
    EXPECT_EQ(market->goldText->text, "82");
    market->spendCoin(80);
    EXPECT_EQ(store().getInt("userCoinCount", 0), 2);
    EXPECT_FALSE(chick->canBeUnlockedWithCoin());
}

// In full up to 99,999, then in 万 and 亿 cut to three figures, so the counter never runs off
// the screen: at most six characters besides a sign, whatever the balance.
TEST_F(Market, CoinTextGroupsThousandsThenAbbreviates) {
    // The cases sit on both sides of each change of unit. Figures are cut, not rounded: 129,999 is
    // 12.9999万 and reads 12.9万, where rounding would give 13万. From 100万 up the fraction is
    // dropped, so 1,234,567 reads 123万. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int literal; negating that value as an int would overflow, so the
    // formatter has to cope with it as well.
    const std::pair<int, const char*> cases[] = {{0, "0"},
                                                 {999, "999"},
                                                 {1000, "1,000"},
                                                 {99'999, "99,999"},
                                                 {100'000, "10万"},
                                                 {123'456, "12.3万"},
                                                 {129'999, "12.9万"},
                                                 {999'999, "99.9万"},
                                                 {1'234'567, "123万"},
                                                 {99'999'999, "9999万"},
                                                 {100'000'000, "1亿"},
                                                 {123'456'789, "1.2亿"},
                                                 {2'147'483'647, "21.4亿"},
                                                 {-1500, "-1,500"},
                                                 {-2'147'483'647 - 1, "-21.4亿"}};
    for (const auto& [amount, text] : cases)
        EXPECT_EQ(MarketManager::formatCoins(amount), text) << amount;
}

// A tap on an item the balance cannot pay for is refused where the player looks: the price
// shakes and comes back to rest, the refusal sounds (with sound on), and nothing is bought.
TEST_F(Market, AnItemTooDearShakesItsPriceAndSaysNo) {
    auto out = std::make_unique<eng::RecordingAudioOutput>();
    // The plain pointer is taken before the move, because ownership passes to the shared output
    // while the test still has to read the recorded plays.
    eng::RecordingAudioOutput* audio = out.get();
    eng::AudioOutput::setShared(std::move(out));
    store().setInt("sound", 1);
    buildShop();
    MarketItem* chick = character(1);
    // The smallest possible shortfall: with 10 coins the price becomes 11.
    chick->cost = MarketManager::userCoinCount() + 1;
    eng::GameObject* price = chick->buyLayerBtn;
    // The rotation at rest is kept before anything moves, so the end of the shake can be compared
    // with it.
    const eng::Quat rest = price->localRotation();
    UiManager::instance->showMarketPanel();
    runFor(1.0);
    ASSERT_TRUE(price->getComponent<eng::Button>()->click());
    float turned = 0.0f;
    // Twenty frames are a third of a second, and the largest turn seen in them counts, because any
    // single frame may catch the price on its way through rest. An angle above 180 is a turn the
    // other way: 355 becomes -5 and counts as 5.
    for (int i = 0; i < 20; ++i) {
        step();
        turned = std::max(turned, std::abs(price->localEulerAngles().z > 180.0f
                                               ? price->localEulerAngles().z - 360.0f
                                               : price->localEulerAngles().z));
    }
    EXPECT_GT(turned, 3.0f) << "the price shakes";
    runFor(MarketItem::kRefusalSeconds);
    // Multiplying by the inverse of the rest rotation leaves only the turn that remains, in
    // radians. The small limit allows for float error.
    EXPECT_LT(glm::angle(price->localRotation() * glm::inverse(rest)), 1e-3f) << "and rests again";
    int refusals = 0;
    // The comparison adds 0 or 1 for each recorded play, so the sum shows that one tap sounds once
    // and not once per frame of the shake.
    for (const auto& p : audio->plays())
        refusals += p.clip == "refusal";
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(chick->lockState, LockState::locked);
    EXPECT_EQ(MarketManager::userCoinCount(), chick->cost - 1);
    // This lets go of the recorder, so `audio` must not be used after this line. It also keeps the
    // recorder from staying on as the shared output for later tests.
    eng::AudioOutput::setShared(nullptr);
}

// Each id stands between its own pair of underscores, so a search for "_3_" or "_1_" finds nothing
// in "_0__13_". A search for the bare digit would take 13 for 3 or 1 and hand out items that were
// not bought.
TEST_F(Market, IdListsMatchWholeEntriesOnly) {
    struct Case {
        const char* list;
        int id;
        bool contained;
    };
    const Case cases[] = {{"_0_", 0, true},      {"_0__13_", 13, true}, {"_0__13_", 3, false},
                          {"_0__13_", 1, false}, {"_0__13_", 0, true},  {"", 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(MarketManager::containsId(c.list, c.id), c.contained) << c.list << " " << c.id;
    // Entries are counted, not digits or underscores: the six underscores and four digits here
    // make three ids.
    EXPECT_EQ(MarketManager::idCount("_0__13__2_"), 3);
    EXPECT_EQ(MarketManager::idEntry(13), "_13_");
}

// Follows one purchase through everything it changes: balance, unlock list, stored selection, both
// items' states, the model, the projectile templates and the progress text.
TEST_F(Market, PurchaseWithExactlyTheCostSelectsTheItem) {
    buildShop();
    MarketItem* chick = character(1);
    store().setInt("userCoinCount", chick->cost);
    // Earning nothing leaves the balance alone but refreshes the shop, which has not noticed the
    // direct write to the store. Without it the price would keep its old colour.
    market->earnCoin(0);
    EXPECT_EQ(chick->costTxt->color, chick->unlockableCostColor);

    chick->BuyWithCoin();

    EXPECT_EQ(MarketManager::userCoinCount(), 0);
    EXPECT_EQ(MarketManager::UnlockedCharacterIDs(), "_0__1_");
    EXPECT_EQ(MarketManager::lastSelectedCharacterID(), 1);
    EXPECT_EQ(market->selectedCharacter, chick);
    EXPECT_EQ(chick->lockState, LockState::active);
    // The item that was selected drops from active to unLocked: still owned, no longer in use, and
    // offering its select button again.
    EXPECT_EQ(character(0)->lockState, LockState::unLocked);
    EXPECT_TRUE(character(0)->selectLayerBtn->activeSelf());
    EXPECT_EQ(shownModels(), std::vector<int>{1});
    EXPECT_EQ(Values::PLAYER_BULLET_INDEX, static_cast<int>(chick->charFireTypeEnum));
    EXPECT_EQ(built(BallPool::instance->ballPrefab), "ball1");
    EXPECT_EQ(built(pbPool->ballPrefab), "pball1");
    const int total = static_cast<int>(shop.characters.size() + shop.roads.size());
    EXPECT_EQ(market->progressText->text, "3/" + std::to_string(total));
    EXPECT_EQ(market->goldText->text, "0");
}

// One coin short is the nearest miss. The purchase is called directly, so the check has to sit in
// BuyWithCoin itself and not just in the button or the price colour.
TEST_F(Market, PurchaseWithoutEnoughCoinsDoesNothing) {
    buildShop();
    MarketItem* chick = character(1);
    store().setInt("userCoinCount", chick->cost - 1);
    chick->BuyWithCoin();
    EXPECT_EQ(MarketManager::userCoinCount(), chick->cost - 1);
    EXPECT_EQ(MarketManager::UnlockedCharacterIDs(), "_0_");
    EXPECT_EQ(chick->lockState, LockState::locked);
    EXPECT_EQ(market->selectedCharacter, character(0));
}

// A road purchase goes to the road list and road selection, and the road object in the scene takes
// the new material at once, without a rebuild.
TEST_F(Market, BuyingARoadPutsItsMaterialOnTheRoad) {
    buildShop();
    MarketItem* mint = road(1);
    store().setInt("userCoinCount", 1000);
    mint->BuyWithCoin();
    EXPECT_EQ(MarketManager::UnlockedRoadIDs(), "_0__1_");
    EXPECT_EQ(MarketManager::lastSelectedRoadID(), 1);
    EXPECT_EQ(road(0)->lockState, LockState::unLocked);
    // The same material object is expected here and on the renderer below, not just one that looks
    // alike.
    EXPECT_EQ(market->getLastSelectedRoadMaterial(), mint->roadMaterial);
    eng::GameObject* roadObject = scene->find("midCyclinder");
    ASSERT_NE(roadObject, nullptr);
    EXPECT_EQ(roadObject->getComponent<eng::MeshRenderer>()->material, mint->roadMaterial);
}

TEST_F(Market, UnlocksAndSelectionsSurviveARestart) {
    store().setInt("userCoinCount", 1000);
    buildShop();
    character(3)->BuyWithCoin();
    road(2)->BuyWithCoin();
    // Going back to character 0 makes the last selection differ from the last purchase, so a
    // restart that simply picked the newest item would fail.
    character(0)->SelectCharacter();
    const int coins = MarketManager::userCoinCount();

    // Only the scene goes; the shared store stays and plays the part of the saved game. Item
    // pointers from the old scene must not be used after this, so the items are looked up again.
    scene.reset();
    buildShop();
    EXPECT_EQ(MarketManager::userCoinCount(), coins);
    EXPECT_EQ(market->selectedCharacter, character(0));
    EXPECT_EQ(character(3)->lockState, LockState::unLocked);
    EXPECT_EQ(market->selectedRoad, road(2));
    EXPECT_EQ(road(2)->lockState, LockState::active);
    EXPECT_EQ(road(1)->lockState, LockState::locked);
    EXPECT_EQ(shownModels(), std::vector<int>{0});
    const int total = static_cast<int>(shop.characters.size() + shop.roads.size());
    // Four are owned: characters 0 and 3, roads 0 and 2.
    EXPECT_EQ(market->progressText->text, "4/" + std::to_string(total));
}

TEST_F(Market, MarkerShowsWhenCoinsReachALockedPrice) {
    buildShop();
    // The marker reacts to the first locked price within reach, so the lower of the two second
    // items decides. A cheaper item further down either list would break the next check.
    const int cheapest = character(1)->cost < road(1)->cost ? character(1)->cost : road(1)->cost;
    ASSERT_FALSE(market->marketButtonMarker->activeSelf());
    // Stops one coin short, and the next coin reaches the price exactly. With a price of 60 and 10
    // coins, 49 are earned to make 59, then 1 to make 60.
    market->earnCoin(cheapest - MarketManager::userCoinCount() - 1);
    EXPECT_FALSE(market->marketButtonMarker->activeSelf());
    market->earnCoin(1);
    EXPECT_TRUE(market->marketButtonMarker->activeSelf());
    // Spending never clears it; the shop button does.
    market->spendCoin(MarketManager::userCoinCount());
    EXPECT_TRUE(market->marketButtonMarker->activeSelf());
    // Spending does refresh the price colours, so the marker staying on is a rule of its own and
    // not a missed update.
    EXPECT_EQ(character(1)->costTxt->color, character(1)->notUnlockableCostColor);
    ASSERT_TRUE(scene->find("MarketButton")->getComponent<eng::Button>()->click());
    EXPECT_FALSE(market->marketButtonMarker->activeSelf());
}

TEST_F(Market, BoughtItemsNoLongerMarkTheShop) {
    // Item 1 is the only one within reach; the others cost far more than the test ever earns. The
    // records are changed before buildShop, which makes the items from them.
    for (auto& c : shop.characters)
        c.cost = c.id == 1 ? 50 : 100000;
    for (auto& r : shop.roads)
        r.cost = r.id == 0 ? 0 : 100000;
    store().setInt("userCoinCount", 50);
    buildShop();
    character(1)->BuyWithCoin();
    // The 60 coins would cover item 1's price of 50, but it is owned by now, so it must not count.
    market->earnCoin(60);
    EXPECT_FALSE(market->marketButtonMarker->activeSelf());
}

// An item unlocked by a mission has no buy button, yet its cost still counts for the marker.
// Character 2 costs 20, and 10 + 10 coins reach it.
TEST_F(Market, MissionItemsStillMarkTheShop) {
    for (auto& c : shop.characters) {
        c.cost = 100000;
        c.unlockType = c.id == 2 ? UnlockType::withMission : UnlockType::withCoin;
    }
    shop.characters[2].cost = 20;
    for (auto& r : shop.roads)
        r.cost = r.id == 0 ? 0 : 100000;
    buildShop();
    EXPECT_FALSE(character(2)->buyLayerBtn->activeSelf());
    market->earnCoin(10);
    EXPECT_TRUE(market->marketButtonMarker->activeSelf());
}

TEST_F(Market, ResetCoinEmptiesAndRefreshes) {
    store().setInt("userCoinCount", 0);
    buildShop();
    // The balance is already zero, so the reset changes no number. The stale text and colour show
    // whether it redraws the shop all the same.
    market->goldText->text = "stale";
    character(1)->costTxt->color = {0, 0, 0, 0};
    market->resetCoin();
    EXPECT_EQ(MarketManager::userCoinCount(), 0);
    EXPECT_EQ(market->goldText->text, "0");
    EXPECT_EQ(character(1)->costTxt->color, character(1)->notUnlockableCostColor);
}

// Clearing both prefabs makes a shortcut for "already selected" visible, since it would leave them
// null. The item must also stay active, although it is both the one left and the one chosen.
TEST_F(Market, SelectingTheSameCharacterAgainRebuildsThePools) {
    buildShop();
    BallPool::instance->ballPrefab = nullptr;
    pbPool->ballPrefab = nullptr;
    market->reLoadLastSelectedChar();
    EXPECT_EQ(built(BallPool::instance->ballPrefab), "ball0");
    EXPECT_EQ(built(pbPool->ballPrefab), "pball0");
    EXPECT_EQ(character(0)->lockState, LockState::active);
    EXPECT_EQ(shownModels(), std::vector<int>{0});
}

// One id is past the end and one is negative. Both fall back to item 0, and the store is corrected
// too, so the next start does not meet the bad ids again.
TEST_F(Market, StoredIdsWithoutAnItemFallBackToZero) {
    store().setInt("lastSelectedCharacterID", 42);
    store().setInt("lastSelectedRoadID", -3);
    buildShop();
    EXPECT_EQ(market->selectedCharacter, character(0));
    EXPECT_EQ(market->selectedRoad, road(0));
    EXPECT_EQ(MarketManager::lastSelectedCharacterID(), 0);
    EXPECT_EQ(MarketManager::lastSelectedRoadID(), 0);
    EXPECT_EQ(built(BallPool::instance->ballPrefab), "ball0");
    EXPECT_TRUE(loggedContaining("lastSelectedCharacterID 42 names no shop item"));
    EXPECT_TRUE(loggedContaining("lastSelectedRoadID -3 names no shop item"));
}

TEST_F(Market, RoadMaterialOfAStoredRoadOutsideTheListIsRoadZeros) {
    buildShop();
    // The id is spoilt after the build, past the correction made at start-up, so the material
    // lookup needs a fallback of its own.
    store().setInt("lastSelectedRoadID", 99);
    EXPECT_EQ(market->getLastSelectedRoadMaterial(), road(0)->roadMaterial);
    EXPECT_TRUE(loggedContaining("lastSelectedRoadID 99 names no road"));
}

TEST_F(Market, ProjectileKindWithoutATemplateFallsBackToBall) {
    buildShop(3);
    MarketItem* sapper = character(5);
    // The rest depends on this character firing a kind that has no template in this build, so a
    // change in the shop content stops the test here.
    ASSERT_EQ(sapper->charFireTypeEnum, CharFireTypeEnum::MINE);
    store().setInt("userCoinCount", sapper->cost);
    sapper->BuyWithCoin();
    EXPECT_EQ(market->selectedCharacter, sapper);
    // The index falls back along with both prefabs. Left at 5, it would name a different kind from
    // the balls the pools hold.
    EXPECT_EQ(Values::PLAYER_BULLET_INDEX, 0);
    EXPECT_EQ(built(BallPool::instance->ballPrefab), "ball0");
    EXPECT_EQ(built(pbPool->ballPrefab), "pball0");
    EXPECT_TRUE(loggedContaining("no ball template for projectile kind 5, using BALL"));
}

// Goes through the buttons by name, so it also fails when a button is wired to the wrong action.
// The order matters: buying character 2 is what gives character 0 its select button back, and the
// roads tab is opened before a road is bought.
TEST_F(Market, ShopButtonsRunTheirActions) {
    store().setInt("userCoinCount", 1000);
    buildShop();
    ASSERT_TRUE(scene->find("MarketButton")->getComponent<eng::Button>()->click());
    EXPECT_TRUE(scene->find("MarketPanelBg")->activeSelf());
    ASSERT_TRUE(scene->find("CharItem2BuyBtn")->getComponent<eng::Button>()->click());
    EXPECT_EQ(market->selectedCharacter, character(2));
    ASSERT_TRUE(scene->find("CharItem0SelectBtn")->getComponent<eng::Button>()->click());
    EXPECT_EQ(market->selectedCharacter, character(0));
    ASSERT_TRUE(scene->find("RoadsTabButton")->getComponent<eng::Button>()->click());
    ASSERT_TRUE(scene->find("RoadItem3BuyBtn")->getComponent<eng::Button>()->click());
    EXPECT_EQ(market->selectedRoad, road(3));
    ASSERT_TRUE(scene->find("MarketCloseButton")->getComponent<eng::Button>()->click());
    EXPECT_FALSE(scene->find("MarketPanelBg")->activeSelf());
}

}  // namespace
