#pragma once

#include "engine/Scene.h"

namespace eng {
class Text;
}
struct ShopContent;
class MarketManager;
class Player;

// The shop: its manager, the coin counter, the shop button with its marker and the shop
// panel (tabs, the grids of characters and roads). Opening, closing and the tabs are the
// panel manager's; the objects are wired into it here when it exists.
namespace shop_builder {

struct Shop {
    MarketManager* marketManager = nullptr;
    eng::GameObject* marketButton = nullptr;
    eng::GameObject* marketPanelBg = nullptr;
    eng::GameObject* marketPanelInner = nullptr;
    eng::GameObject* charGridPanel = nullptr;
    eng::GameObject* roadGridPanel = nullptr;
    eng::Text* goldText = nullptr;  // the coin counter; coins fly here
};

// `shop` may be null (a scene without a shop): the manager then has no items. Character
// item i shows the character object's child number i.
Shop build(eng::Scene& scene, eng::GameObject* canvas, eng::GameObject* managers, Player* player,
           const ShopContent* shop);

}  // namespace shop_builder
