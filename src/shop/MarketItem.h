#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "shop/ShopTypes.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

// One entry of the shop: a character or a road that can be bought and then selected. Shows
// its state (greyed and priced, unlocked, selected), carries out a purchase and applies a
// selection: a character's model and projectile kind, or a road's material.
class MarketItem : public eng::Component {
  public:
    int id = 0;
    LockState lockState = LockState::locked;
    UnlockType unlockType = UnlockType::withCoin;
    CharFireTypeEnum charFireTypeEnum = CharFireTypeEnum::BALL;
    eng::MaterialPtr roadMaterial;
    eng::Image* characterImage = nullptr;
    eng::Image* bg = nullptr;
    eng::GameObject* selectedImage = nullptr;
    eng::Text* costTxt = nullptr;
    eng::Color unlockableCostColor{1.0f, 1.0f, 1.0f, 1.0f};
    eng::Color notUnlockableCostColor{1.0f, 0.35f, 0.35f, 1.0f};
    eng::Color disAbleColor{0.45f, 0.45f, 0.5f, 1.0f};
    eng::GameObject* buyLayerBtn = nullptr;
    eng::GameObject* selectLayerBtn = nullptr;
    eng::GameObject* charModel = nullptr;
    int cost = 0;
    MarketItemType marketItemType = MarketItemType::character;

    void Init(LockState state, MarketItemType itemType);
    void CloseAll();
    bool canBeUnlockedWithCoin() const;
    bool controlBuyableState();
    void SelectCharacter();
    void SelectRoad();
    // Buys the item when the balance allows; otherwise refuses visibly (a shake of the price
    // and the refusal sound) and changes nothing.
    void BuyWithCoin();
    static constexpr float kRefusalSeconds = 0.45f;
    static constexpr float kRefusalDegrees = 14.0f;
    void UnSelect();

    // The ball-template index both pools can build for this character: its projectile
    // kind, or BALL (with an error logged) when a pool has no template for that kind.
    int bulletIndexForPools() const;

  private:
    void refuse();
    void tint(const eng::Color& color);
};
