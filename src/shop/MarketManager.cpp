/*
 * Keeps coins, unlocked ids and selections in the store and brings the shop's entries and counters
 * in line with them. At start each list of items is sorted into locked, unlocked and selected from
 * the stored records, and selecting an item calls back into ChangeSelectedCharacter or
 * ChangeSelectedRoad, which write the id. Changes to the balance write the store first and then
 * refresh the coin text and the prices, because the items read the balance back from the store.
 * The static accessors need no instance, so the records can be used before a manager exists.
 */
#include "shop/MarketManager.h"

#include <algorithm>
#include <cstdlib>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shop/MarketItem.h"

namespace {

eng::Store& store() {
    return eng::Store::shared();
}

}  // namespace

// Clamped on reading as well as on writing: a stored -5 counts as 0, though the store keeps -5
// until the next write.
int MarketManager::userCoinCount() {
    return std::clamp(store().getInt(kCoinsKey, kDefaultCoins), 0, kMaxCoins);
}
void MarketManager::setUserCoinCount(int value) {
    store().setInt(kCoinsKey, std::clamp(value, 0, kMaxCoins));
}
// With nothing stored yet, the default makes character 0 owned; roads do the same below.
std::string MarketManager::UnlockedCharacterIDs() {
    return store().getString(kCharactersKey, "_0_");
}
void MarketManager::setUnlockedCharacterIDs(const std::string& value) {
    store().setString(kCharactersKey, value);
}
std::string MarketManager::UnlockedRoadIDs() {
    return store().getString(kRoadsKey, "_0_");
}
void MarketManager::setUnlockedRoadIDs(const std::string& value) {
    store().setString(kRoadsKey, value);
}
int MarketManager::lastSelectedCharacterID() {
    return store().getInt(kCharacterKey, 0);
}
void MarketManager::setLastSelectedCharacterID(int value) {
    store().setInt(kCharacterKey, value);
}
int MarketManager::lastSelectedRoadID() {
    return store().getInt(kRoadKey, 0);
}
void MarketManager::setLastSelectedRoadID(int value) {
    store().setInt(kRoadKey, value);
}

// The underscore on both sides keeps ids apart: "_1_" does not occur in "_13_", while a bare "1"
// would.
std::string MarketManager::idEntry(int id) {
    return "_" + std::to_string(id) + "_";
}

bool MarketManager::containsId(const std::string& list, int id) {
    // Entries sit side by side ("_0__13_"), so a whole entry can only match at an entry start.
    const std::string entry = idEntry(id);
    return list.find(entry) != std::string::npos;
}

// Two underscores belong to each entry, so "_0__13_" has four and gives 2. An id entered twice
// would count twice.
int MarketManager::idCount(const std::string& list) {
    return static_cast<int>(std::count(list.begin(), list.end(), '_')) / 2;
}

std::string MarketManager::formatCoins(int amount) {
    // Widened before taking the absolute value, because the lowest int has no positive counterpart
    // in int.
    const long long whole = std::llabs(static_cast<long long>(amount));
    const std::string sign = amount < 0 ? "-" : "";
    if (whole > 99'999) {
        const bool yi = whole >= 100'000'000LL;
        const long long unit = yi ? 100'000'000LL : 10'000LL;
        // Working in whole tenths of the unit avoids floating-point rounding: 123,456 gives
        // 1234560 / 10000 = 123, shown as 12.3.
        const long long tenths = whole * 10 / unit;  // cut, never rounded up
        std::string number = std::to_string(tenths / 10);
        // The decimal is dropped from 100 units up and when it is zero: 12,345,678 gives 12345
        // tenths and shows 1234, and 100,000 gives 100 tenths and shows 10.
        if (tenths < 1000 && tenths % 10 != 0)
            number += "." + std::to_string(tenths % 10);
        return sign + number + (yi ? "亿" : "万");
    }
    const std::string digits = std::to_string(whole);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in "12345" that
        // is at i = 2, giving "12,345". The test for i > 0 keeps "123" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return sign + out;
}

void MarketManager::awake() {
    instance = this;
}

void MarketManager::onDestroy() {
    // Cleared only by the instance that is registered, so that destroying an older manager does
    // not unregister a newer one.
    if (instance == this)
        instance = nullptr;
}

bool MarketManager::prepareItems(const std::vector<MarketItem*>& items, MarketItemType type,
                                 const std::string& unlocked, int selectedId,
                                 MarketItem*& selected) {
    bool found = false;
    for (MarketItem* item : items) {
        if (!containsId(unlocked, item->id)) {
            item->Init(LockState::locked, type);
        } else if (item->id == selectedId) {
            // These are the steps Init takes for the active state, with the type again set before
            // CloseAll needs it.
            item->marketItemType = type;
            item->CloseAll();
            item->lockState = LockState::active;
            if (type == MarketItemType::road)
                item->SelectRoad();
            else
                item->SelectCharacter();
            // Set here as well as in the callback, which SelectRoad does not reach when the road
            // has no material.
            selected = item;
        } else {
            item->Init(LockState::unLocked, type);
        }
        found = found || item->id == selectedId;
    }
    return found;
}

void MarketManager::start() {
    struct Kind {
        const std::vector<MarketItem*>& items;
        MarketItemType type;
        const char* key;
        std::string unlocked;
        int selectedId;
        MarketItem*& selected;
    };
    // The stored lists and ids are copied here before any item is selected, since selecting writes
    // to the store. The items and the selected pointer are references, so the loop changes the
    // manager's own members.
    Kind kinds[] = {
        {marketItemsCharacters, MarketItemType::character, kCharacterKey, UnlockedCharacterIDs(),
         lastSelectedCharacterID(), selectedCharacter},
        {marketItemsRoads, MarketItemType::road, kRoadKey, UnlockedRoadIDs(), lastSelectedRoadID(),
         selectedRoad},
    };
    for (Kind& kind : kinds) {
        // prepareItems stands first so that it runs for both kinds. An empty list has nothing to
        // fall back on and is passed over without an error.
        if (prepareItems(kind.items, kind.type, kind.unlocked, kind.selectedId, kind.selected) ||
            kind.items.empty()) {
            continue;
        }
        // A stored selection that names no item (a shrunk list, a damaged store) would leave
        // the character without balls or the road bare: take item 0, owned from the start.
        eng::Log::error(std::string(kind.key) + " " + std::to_string(kind.selectedId) +
                        " names no shop item; selecting 0");
        for (MarketItem* item : kind.items) {
            // Item 0 is taken only if the stored list really owns it. Selecting it also stores 0,
            // so the next start finds a valid selection.
            if (item->id != 0 || !containsId(kind.unlocked, 0))
                continue;
            item->CloseAll();
            item->lockState = LockState::active;
            if (kind.type == MarketItemType::road)
                item->SelectRoad();
            else
                item->SelectCharacter();
            kind.selected = item;
        }
    }
    updateProgress();
    updateGoldText();
}

// The call stands to the left of || on purpose: the other way round, the first buyable item would
// stop the remaining prices from being recoloured. The marker is only ever switched on here, and
// only when coins were earned.
void MarketManager::refreshPrices(bool markBuyable) {
    bool buyable = false;
    for (MarketItem* item : marketItemsCharacters)
        buyable = item->controlBuyableState() || buyable;
    for (MarketItem* item : marketItemsRoads)
        buyable = item->controlBuyableState() || buyable;
    if (markBuyable && buyable && marketButtonMarker != nullptr)
        marketButtonMarker->setActive(true);
}

void MarketManager::earnCoin(int amount) {
    setUserCoinCount(eng::addClamped(userCoinCount(), amount, 0, kMaxCoins));
    updateGoldText();
    refreshPrices(true);
}

// The amount is clamped before it is negated, so a negative amount spends nothing and the negation
// cannot overflow. Spending 50 from a balance of 30 leaves 0.
void MarketManager::spendCoin(int amount) {
    setUserCoinCount(
        eng::addClamped(userCoinCount(), -std::clamp(amount, 0, kMaxCoins), 0, kMaxCoins));
    updateGoldText();
    refreshPrices(false);
}

void MarketManager::resetCoin() {
    spendCoin(userCoinCount());
}

void MarketManager::updateGoldText() {
    if (goldText != nullptr)
        goldText->text = formatCoins(userCoinCount());
}

// Characters and roads count together: 3 and 2 unlocked out of 10 items show "5/10" and fill half
// the bar. Without items the bar is empty, which also avoids a division by zero.
void MarketManager::updateProgress() {
    const int unlocked = idCount(UnlockedCharacterIDs()) + idCount(UnlockedRoadIDs());
    const int total = static_cast<int>(marketItemsCharacters.size() + marketItemsRoads.size());
    if (progressText != nullptr)
        progressText->text = std::to_string(unlocked) + "/" + std::to_string(total);
    if (progressBar != nullptr)
        progressBar->fillAmount = total > 0 ? static_cast<float>(unlocked) / total : 0.0f;
}

// The stored id still names the earlier selection at the comparison, so it must be written last.
// Selecting the same item again skips UnSelect, which would hide its model and mark.
void MarketManager::ChangeSelectedCharacter(MarketItem* item) {
    if (selectedCharacter != nullptr && lastSelectedCharacterID() != item->id)
        selectedCharacter->UnSelect();
    selectedCharacter = item;
    setLastSelectedCharacterID(item->id);
}

void MarketManager::ChangeSelectedRoad(MarketItem* item) {
    if (selectedRoad != nullptr && lastSelectedRoadID() != item->id)
        selectedRoad->UnSelect();
    selectedRoad = item;
    setLastSelectedRoadID(item->id);
}

// Uses the stored id as an index, so the road items must stand in id order. It reads the store and
// not selectedRoad, so it also works before start has run.
eng::MaterialPtr MarketManager::getLastSelectedRoadMaterial() const {
    if (marketItemsRoads.empty())
        return nullptr;
    const int id = lastSelectedRoadID();
    if (id < 0 || id >= static_cast<int>(marketItemsRoads.size())) {
        eng::Log::error(std::string(kRoadKey) + " " + std::to_string(id) +
                        " names no road; using road 0");
        return marketItemsRoads.front()->roadMaterial;
    }
    return marketItemsRoads[static_cast<std::size_t>(id)]->roadMaterial;
}

void MarketManager::reLoadLastSelectedChar() {
    if (selectedCharacter != nullptr)
        selectedCharacter->SelectCharacter();
}
