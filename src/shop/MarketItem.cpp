/*
 * Carries one shop entry through its states and applies a selection to the rest of the game. Init
 * first greys the entry with CloseAll, then builds up the look of the given state; the active
 * state runs the same select methods as a purchase. Selecting reports to MarketManager, which
 * unselects the earlier entry and stores the new id, and then passes the result on: a projectile
 * index to the two ball pools, or a material to ColorManager. Balance and unlocked ids are not
 * kept here but read and written through MarketManager. The manager, the pools and ColorManager
 * may each be absent, and that step is then skipped.
 */
#include "shop/MarketItem.h"

#include <string>

#include "core/Values.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "looks/ColorManager.h"
#include "player/BallPool.h"
#include "player/PBallPool.h"
#include "settings/SoundManager.h"
#include "shop/MarketManager.h"

namespace {

constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

void show(eng::GameObject* o, bool active) {
    if (o != nullptr)
        o->setActive(active);
}

}  // namespace

void MarketItem::tint(const eng::Color& color) {
    if (bg != nullptr)
        bg->color = color;
    if (characterImage != nullptr)
        characterImage->color = color;
}

// The type is stored before CloseAll runs, because CloseAll reads it to decide whether a character
// model has to be hidden.
void MarketItem::Init(LockState state, MarketItemType itemType) {
    marketItemType = itemType;
    CloseAll();
    lockState = state;
    switch (state) {
        case LockState::active:
            if (itemType == MarketItemType::road)
                SelectRoad();
            else
                SelectCharacter();
            break;
        case LockState::unLocked:
            show(selectLayerBtn, true);
            tint(kWhite);
            break;
        // A locked entry keeps the grey tint that CloseAll gave it. Only an entry sold for coins
        // gets the buy button and a price; one with another unlock type shows neither.
        case LockState::locked:
            if (unlockType == UnlockType::withCoin) {
                show(buyLayerBtn, true);
                if (costTxt != nullptr) {
                    costTxt->text = std::to_string(cost);
                    costTxt->color =
                        canBeUnlockedWithCoin() ? unlockableCostColor : notUnlockableCostColor;
                }
            }
            break;
        case LockState::trying:
            break;
    }
}

void MarketItem::CloseAll() {
    show(selectedImage, false);
    show(buyLayerBtn, false);
    show(selectLayerBtn, false);
    if (marketItemType == MarketItemType::character)
        show(charModel, false);
    tint(disAbleColor);
}

bool MarketItem::canBeUnlockedWithCoin() const {
    return MarketManager::userCoinCount() >= cost;
}

// Recolours the price whatever the lock state, but reports true only for an entry that is both
// affordable and still locked. MarketManager uses that answer to light its marker, so entries
// already owned must not count.
bool MarketItem::controlBuyableState() {
    if (canBeUnlockedWithCoin()) {
        if (costTxt != nullptr)
            costTxt->color = unlockableCostColor;
        return lockState == LockState::locked;
    }
    if (costTxt != nullptr)
        costTxt->color = notUnlockableCostColor;
    return false;
}

int MarketItem::bulletIndexForPools() const {
    const int kind = static_cast<int>(charFireTypeEnum);
    // A pool without any template is not set up; it makes its balls from its own template.
    const auto missing = [kind](const std::vector<eng::Template>& templates) {
        // With five templates, kinds 0 to 4 are in range and kind 6 is missing; a kind in range is
        // missing too when its template is unset.
        return !templates.empty() &&
               (kind < 0 || kind >= static_cast<int>(templates.size()) || !templates[kind]);
    };
    const bool inBallPool =
        BallPool::instance == nullptr || !missing(BallPool::instance->ballPrefabs);
    const bool inPBallPool =
        PBallPool::instance == nullptr || !missing(PBallPool::instance->ballPrefabs);
    if (inBallPool && inPBallPool)
        return kind;
    eng::Log::error("character " + std::to_string(id) + ": no ball template for projectile kind " +
                    std::to_string(kind) + ", using BALL");
    return static_cast<int>(CharFireTypeEnum::BALL);
}

// Also run again on the entry already selected, through reLoadLastSelectedChar, to give the pools
// their skin once more.
void MarketItem::SelectCharacter() {
    show(selectedImage, true);
    show(charModel, true);
    if (MarketManager::instance != nullptr)
        MarketManager::instance->ChangeSelectedCharacter(this);
    tint(kWhite);
    // Set before the pools are touched: canBuild captures nothing and reads this shared value.
    Values::PLAYER_BULLET_INDEX = bulletIndexForPools();
    // A pool without templates fails this test for index 0 and up, so its skin is left alone.
    const auto canBuild = [](const std::vector<eng::Template>& templates) {
        return Values::PLAYER_BULLET_INDEX < static_cast<int>(templates.size());
    };
    if (BallPool::instance != nullptr && canBuild(BallPool::instance->ballPrefabs))
        BallPool::instance->ChangeSelectedSkin(Values::PLAYER_BULLET_INDEX);
    if (PBallPool::instance != nullptr && canBuild(PBallPool::instance->ballPrefabs))
        PBallPool::instance->ChangeSelectedSkin(Values::PLAYER_BULLET_INDEX);
}

void MarketItem::SelectRoad() {
    // A road without a material changes nothing, so the road selected before stays in place and in
    // the store.
    if (!roadMaterial)
        return;
    show(selectedImage, true);
    tint(kWhite);
    if (MarketManager::instance != nullptr)
        MarketManager::instance->ChangeSelectedRoad(this);
    if (ColorManager::instance != nullptr)
        ColorManager::instance->changeRoad(roadMaterial);
}

// Pays first, then records the id, then selects. With 120 coins, a cost of 50 and the list "_0_",
// buying id 3 leaves 70 coins and "_0__3_".
void MarketItem::BuyWithCoin() {
    if (!canBeUnlockedWithCoin()) {
        refuse();
        return;
    }
    MarketManager* manager = MarketManager::instance;
    if (manager != nullptr)
        manager->spendCoin(cost);
    else
        MarketManager::setUserCoinCount(MarketManager::userCoinCount() - cost);
    CloseAll();
    lockState = LockState::active;
    const std::string entry = MarketManager::idEntry(id);
    if (marketItemType == MarketItemType::road) {
        MarketManager::setUnlockedRoadIDs(MarketManager::UnlockedRoadIDs() + entry);
        SelectRoad();
    } else {
        MarketManager::setUnlockedCharacterIDs(MarketManager::UnlockedCharacterIDs() + entry);
        SelectCharacter();
    }
    // Comes after the id list is written, since the progress is counted from the stored lists.
    if (manager != nullptr)
        manager->updateProgress();
}

// Too dear: the price shakes its head and a short buzz says no; nothing is bought.
void MarketItem::refuse() {
    if (SoundManager::instance)
        SoundManager::instance->playEffect(SoundManager::Effect::refusal);
    // The sound comes before this check, so an entry without a buy button still answers; with the
    // sound switched off only the shake is left.
    if (!buyLayerBtn)
        return;
    eng::TweenManager& tweens = scene().tweens();
    tweens.kill(buyLayerBtn, true);
    tweens.shakeRotation(buyLayerBtn, kRefusalSeconds, {0.0f, 0.0f, kRefusalDegrees}, 18, 90.0f,
                         true);
}

// The model is hidden for characters only. The tint is left as the selection set it, since an
// unlocked entry is white too.
void MarketItem::UnSelect() {
    show(selectedImage, false);
    show(selectLayerBtn, true);
    if (marketItemType == MarketItemType::character)
        show(charModel, false);
    lockState = LockState::unLocked;
}
