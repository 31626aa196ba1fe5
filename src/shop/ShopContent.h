#pragma once

#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/Math.h"
#include "shop/ShopTypes.h"

// One authored entry of the shop. Characters: `id` is the child number of the model under
// the character object. Roads: `id` is the index in the road list.
struct ShopItemRecord {
    int id = 0;
    std::string name;
    UnlockType unlockType = UnlockType::withCoin;
    int cost = 0;
    std::string image;                                           // picture of the item, by name
    CharFireTypeEnum charFireTypeEnum = CharFireTypeEnum::BALL;  // characters only
    eng::MaterialPtr roadMaterial;                               // roads only
};

struct ShopContent {
    std::vector<ShopItemRecord> characters;  // display order
    std::vector<ShopItemRecord> roads;       // display order = id order
    eng::Color unlockableCostColor{1.0f, 1.0f, 1.0f, 1.0f};
    eng::Color notUnlockableCostColor{1.0f, 0.35f, 0.35f, 1.0f};
    eng::Color disAbleColor{0.45f, 0.45f, 0.5f, 1.0f};
};
