/*
 * Creates the market manager and the coin counter, then fills the shop panels that a UiManager in
 * the scene already holds. Records from the shop content become cells in the character and road
 * grids, and the finished items go into the manager's two lists. A cell takes its values from its
 * record and routes its presses to its MarketItem. The panels, and the player's models for
 * character items, must be there before build() runs; without the panels it stops after the
 * counter and returns a partly filled Shop.
 */
#include "scene/ShopBuilder.h"

#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/Player.h"
#include "scene/UiBuilder.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"
#include "shop/ShopContent.h"
#include "ui/UiManager.h"

namespace shop_builder {

namespace {

using ui_builder::at;
using ui_builder::fill;

constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr eng::Color kCard{0.22f, 0.25f, 0.38f, 1.0f};
constexpr eng::Color kGreen{0.3f, 0.78f, 0.45f, 1.0f};
// Drawn under the picture, so the chosen item glows.
constexpr eng::Color kSelectedGlow{0.3f, 0.78f, 0.45f, 0.45f};
constexpr eng::Color kMarker{0.95f, 0.25f, 0.3f, 1.0f};

// Two rows of four fit above the preview strip.
constexpr int kColumns = 4;
// Four cells and three gaps make a row 4 * 235 + 3 * 20 = 1000 wide.
constexpr float kCellWidth = 235.0f;
constexpr float kCellHeight = 330.0f;
constexpr float kCellGap = 20.0f;
// Dark under the price, so both price colours read on it.
constexpr eng::Color kPriceButton{0.1f, 0.11f, 0.18f, 0.92f};

// Half the height as corner radius gives a pill shape. An empty caption creates no text object,
// which the buy button relies on because it gets a coin and a price of its own. Callers look up
// the Button on the returned object to add their listeners.
eng::GameObject* button(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                        const ui_builder::Placement& p, eng::Color color,
                        const std::string& caption, float fontSize) {
    eng::Image* img = ui_builder::image(scene, name, parent, p, color);
    img->cornerRadius = p.size.y * 0.5f;
    if (!caption.empty())
        ui_builder::text(scene, name + "Text", img->gameObject(), fill(), caption, fontSize);
    img->gameObject()->addComponent<eng::Button>();
    return img->gameObject();
}

// The model of character `id`: the character object's child of that number. The camera rig
// hangs under the character too and is never a model.
eng::GameObject* modelOf(Player* player, int id) {
    // Children count from 0, so an id equal to the child count is already out of range. The lookup
    // relies on the models being the character's first children in id order, as the player builder
    // creates them; `id` must not be negative.
    if (player == nullptr || id >= player->gameObject()->childCount())
        return nullptr;
    eng::GameObject* model = player->gameObject()->child(id);
    return model == player->cameraContainer ? nullptr : model;
}

// `slot` decides where the cell stands, `record.id` what it is and how its objects are named, so
// gaps in the ids leave no holes in the grid.
MarketItem* buildItem(eng::Scene& scene, eng::GameObject* grid, int slot,
                      const ShopItemRecord& record, MarketItemType kind, const ShopContent& shop,
                      Player* player) {
    const bool character = kind == MarketItemType::character;
    const std::string name =
        std::string(character ? "CharItem" : "RoadItem") + std::to_string(record.id);
    const int row = slot / kColumns;
    const int column = slot % kColumns;
    // The middle of columns 0 to 3 is 1.5, which centres the row on the grid. Slot 5 is row 1,
    // column 1: x = (1 - 1.5) * 255 = -127.5 and y = -165 - 350 = -515, measured from the top
    // centre.
    const float middle = (static_cast<float>(kColumns) - 1.0f) * 0.5f;
    const eng::Vec2 position{
        (static_cast<float>(column) - middle) * (kCellWidth + kCellGap),
        -kCellHeight * 0.5f - static_cast<float>(row) * (kCellHeight + kCellGap)};

    eng::Image* bg = ui_builder::image(
        scene, name, grid, at({0.5f, 1.0f}, position, {kCellWidth, kCellHeight}), kCard, "item_bg");
    bg->cornerRadius = 36.0f;
    eng::GameObject* cell = bg->gameObject();
    auto* item = cell->addComponent<MarketItem>();
    item->id = record.id;
    item->unlockType = record.unlockType;
    item->cost = record.cost;
    item->marketItemType = kind;
    item->charFireTypeEnum = record.charFireTypeEnum;
    item->roadMaterial = record.roadMaterial;
    item->unlockableCostColor = shop.unlockableCostColor;
    item->notUnlockableCostColor = shop.notUnlockableCostColor;
    item->disAbleColor = shop.disAbleColor;
    item->bg = bg;
    eng::Image* selected =
        ui_builder::image(scene, name + "Selected", cell, fill(), kSelectedGlow, "selected_frame");
    selected->cornerRadius = 36.0f;
    // The glow is stretched over the whole cell, so it must not take the touches meant for the
    // cell.
    selected->raycastTarget = false;
    item->selectedImage = selected->gameObject();

    item->characterImage = ui_builder::image(
        scene, name + "Image", cell, at({0.5f, 1.0f}, {0, -115}, {180, 180}), kWhite, record.image);
    item->buyLayerBtn = button(scene, name + "BuyBtn", cell, at({0.5f, 0.0f}, {0, 55}, {200, 72}),
                               kPriceButton, "", 0.0f);
    ui_builder::image(scene, name + "CoinIcon", item->buyLayerBtn,
                      at({0.0f, 0.5f}, {38, 0}, {44, 44}), kWhite, "coin");
    item->costTxt =
        ui_builder::text(scene, name + "CostText", item->buyLayerBtn,
                         at({0.5f, 0.5f}, {20, 0}, {140, 64}), std::to_string(record.cost), 42.0f);
    item->buyLayerBtn->getComponent<eng::Button>()->addListener([item] { item->BuyWithCoin(); });

    // Same place and size as the buy button: the two share one spot on the card instead of
    // standing side by side.
    item->selectLayerBtn = button(scene, name + "SelectBtn", cell,
                                  at({0.5f, 0.0f}, {0, 55}, {200, 72}), kGreen, "选择", 42.0f);
    // The kind is captured as a bool when the cell is built, so changing `marketItemType` later
    // would not redirect this press.
    item->selectLayerBtn->getComponent<eng::Button>()->addListener([item, character] {
        if (character)
            item->SelectCharacter();
        else
            item->SelectRoad();
    });
    // Stays null for a character whose id has no model; road items never get one here.
    if (character)
        item->charModel = modelOf(player, record.id);
    return item;
}

// Appends in record order, so with a list that starts empty an item's index equals its grid slot.
// A null `shop` leaves both the grid and the list untouched.
void fillGrid(eng::Scene& scene, eng::GameObject* grid, const std::vector<ShopItemRecord>& records,
              MarketItemType kind, const ShopContent* shop, Player* player,
              std::vector<MarketItem*>& items) {
    if (shop == nullptr)
        return;
    for (std::size_t i = 0; i < records.size(); ++i) {
        items.push_back(
            buildItem(scene, grid, static_cast<int>(i), records[i], kind, *shop, player));
    }
}

// The shop button's "something can be bought" dot; pressing the button clears it.
void addMarker(eng::Scene& scene, eng::GameObject* marketButton, MarketManager* manager) {
    eng::Image* marker = ui_builder::image(scene, "MarketButtonMarker", marketButton,
                                           at({1.0f, 1.0f}, {-20, -20}, {56, 56}), kMarker);
    marker->cornerRadius = 28.0f;
    marker->gameObject()->setActive(false);
    manager->marketButtonMarker = marker->gameObject();
    eng::GameObject* markerObject = marker->gameObject();
    // A market button object without a Button component still gets its dot; there is just no press
    // to clear it.
    if (eng::Button* b = marketButton->getComponent<eng::Button>())
        b->addListener([markerObject] { markerObject->setActive(false); });
}

// Unlock progress at the foot of the panel.
void addProgress(eng::Scene& scene, eng::GameObject* inner, MarketManager* manager) {
    manager->progressText = ui_builder::text(scene, "MarketProgressText", inner,
                                             at({0.5f, 0.0f}, {0, 150}, {400, 70}), "", 48.0f);
    eng::Image* barBg = ui_builder::image(scene, "MarketProgressBarBg", inner,
                                          at({0.5f, 0.0f}, {0, 80}, {800, 36}), kCard);
    barBg->cornerRadius = 18.0f;
    // The green bar is a child stretched over its track, so moving or resizing the track carries
    // it along. Horizontal filling makes progress run sideways.
    manager->progressBar =
        ui_builder::image(scene, "MarketProgressBar", barBg->gameObject(), fill(), kGreen);
    manager->progressBar->fillMethod = eng::Image::FillMethod::Horizontal;
    manager->progressBar->cornerRadius = 18.0f;
}

}  // namespace

Shop build(eng::Scene& scene, eng::GameObject* canvas, eng::GameObject* managers, Player* player,
           const ShopContent* shop) {
    Shop out;
    auto* manager = scene.createObject("MarketManager", managers)->addComponent<MarketManager>();
    out.marketManager = manager;
    // Found by searching the scene, so the UiManager has to be created before the shop.
    UiManager* ui = scene.findComponent<UiManager>();

    // The coin counter stays on screen over every panel.
    eng::GameObject* counter = ui_builder::element(scene, "CoinCounter", canvas,
                                                   at({1.0f, 1.0f}, {-200, -120}, {320, 100}));
    ui_builder::image(scene, "CoinCounterIcon", counter, at({0.0f, 0.5f}, {50, 0}, {80, 80}),
                      kWhite, "coin");
    out.goldText = ui_builder::text(scene, "GoldText", counter,
                                    at({0.5f, 0.5f}, {40, 0}, {220, 90}), "", 60.0f);
    out.goldText->align = eng::Text::Align::Left;
    // The manager and the returned Shop point at the same text object, so a change made through
    // one shows through the other.
    manager->goldText = out.goldText;

    // A named empty list gives both arms of the conditionals below the same type and an object
    // that lasts to the end of the function, so the references bind without copying a list.
    const std::vector<ShopItemRecord> noRecords;
    const std::vector<ShopItemRecord>& characters = shop ? shop->characters : noRecords;
    const std::vector<ShopItemRecord>& roads = shop ? shop->roads : noRecords;
    // The panels own the shop panel, its tabs and the shop button; the shop fills the
    // grids, adds its marker and its progress bar.
    if (ui == nullptr || ui->marketPanelInner == nullptr || ui->marketBtnGO == nullptr)
        return out;
    // Past the check above, the panel and its button exist. On the early return the Shop carries
    // just the manager and the gold text, and its other fields keep their defaults, so callers
    // must expect those to be unset.
    out.marketButton = ui->marketBtnGO;
    out.marketPanelBg = ui->marketPanelBg;
    out.marketPanelInner = ui->marketPanelInner;
    out.charGridPanel = ui->charGridPanel;
    out.roadGridPanel = ui->roadGridPanel;
    addMarker(scene, out.marketButton, manager);
    fillGrid(scene, out.charGridPanel, characters, MarketItemType::character, shop, player,
             manager->marketItemsCharacters);
    fillGrid(scene, out.roadGridPanel, roads, MarketItemType::road, shop, player,
             manager->marketItemsRoads);
    addProgress(scene, out.marketPanelInner, manager);
    return out;
}

}  // namespace shop_builder
