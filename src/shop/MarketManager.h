#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "shop/ShopTypes.h"

namespace eng {
class Image;
class Text;
}  // namespace eng
class MarketItem;

// Keeps the player's coins and the shop's records (unlocked and selected characters and
// roads). All of it lives in the store and is read and written there at every access: the
// store is the only copy. Before its first frame it prepares the shop's items and selects the
// stored character and road.
class MarketManager : public eng::Component {
  public:
    static constexpr const char* kCoinsKey = "userCoinCount";
    static constexpr const char* kCharactersKey = "UnlockedCharacterIDs";
    static constexpr const char* kRoadsKey = "UnlockedRoadIDs";
    static constexpr const char* kCharacterKey = "lastSelectedCharacterID";
    static constexpr const char* kRoadKey = "lastSelectedRoadID";
    static constexpr int kDefaultCoins = 10;
    // Coins are read and written within 0..kMaxCoins; earning stops there.
    static constexpr int kMaxCoins = 999'999'999;

    std::vector<MarketItem*> marketItemsCharacters;
    MarketItem* selectedCharacter = nullptr;
    std::vector<MarketItem*> marketItemsRoads;
    MarketItem* selectedRoad = nullptr;
    eng::Text* progressText = nullptr;
    eng::Image* progressBar = nullptr;
    eng::Text* goldText = nullptr;
    eng::GameObject* marketButtonMarker = nullptr;
    static inline MarketManager* instance = nullptr;

    // Stored records.
    static int userCoinCount();
    static void setUserCoinCount(int value);
    static std::string UnlockedCharacterIDs();
    static void setUnlockedCharacterIDs(const std::string& value);
    static std::string UnlockedRoadIDs();
    static void setUnlockedRoadIDs(const std::string& value);
    static int lastSelectedCharacterID();
    static void setLastSelectedCharacterID(int value);
    static int lastSelectedRoadID();
    static void setLastSelectedRoadID(int value);

    // Id lists: "_" + id + "_" per unlocked id, in unlock order.
    static std::string idEntry(int id);
    static bool containsId(const std::string& list, int id);
    static int idCount(const std::string& list);

    void earnCoin(int amount);
    void spendCoin(int amount);
    void resetCoin();
    void updateGoldText();
    void updateProgress();
    void ChangeSelectedCharacter(MarketItem* item);
    void ChangeSelectedRoad(MarketItem* item);
    eng::MaterialPtr getLastSelectedRoadMaterial() const;
    void reLoadLastSelectedChar();

    // The balance as the coin counter shows it, at most six characters wide: up to 99,999 in
    // full with thousands separated by ","; above, in 万 (ten thousands) or 亿 (hundred
    // millions), cut (never rounded up) to three figures: "12.3万", "123万", "1234万", "1.2亿".
    static std::string formatCoins(int amount);

  protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    // Returns whether an item carries the stored id.
    bool prepareItems(const std::vector<MarketItem*>& items, MarketItemType type,
                      const std::string& unlocked, int selectedId, MarketItem*& selected);
    void refreshPrices(bool markBuyable);
};
