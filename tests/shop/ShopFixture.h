#pragma once

#include <string>
#include <vector>

#include "engine/Store.h"
#include "looks/ThemeLoader.h"
#include "player/BallPool.h"
#include "player/PBallPool.h"
#include "player/Player.h"
#include "shop/MarketItem.h"
#include "shop/MarketManager.h"
#include "shop/ShopLoader.h"
#include "support/GameFixture.h"

// The whole scene with the shipped shop and themes, both ball pools with one named template
// per projectile kind, and a stand-in model per character under the character object.
class ShopFixture : public GameFixture {
  protected:
    // A template whose objects carry the pool's name and the kind, so a test can tell which
    // template a pool builds from.
    static eng::Template named(const std::string& name) {
        return [name](eng::Scene& s) { return s.createObject(name); };
    }
    static std::vector<eng::Template> templates(const std::string& pool, int count) {
        std::vector<eng::Template> out;
        for (int i = 0; i < count; ++i)
            out.push_back(named(pool + std::to_string(i)));
        return out;
    }
    // The name of the objects the pool's current template makes; "" for none.
    std::string built(const eng::Template& t) {
        if (!t)
            return "";
        eng::GameObject* o = scene->instantiate(t);
        const std::string name = o->name();
        scene->destroy(o);
        return name;
    }

    void SetUp() override {
        GameFixture::SetUp();
        config.shop = &shop;
        config.themes = &shippedThemes();
    }

    // Builds the scene; `templateCount` templates per pool. The first frame runs the shop's
    // start-up.
    void buildShop(int templateCount = kCharFireTypeCount) {
        build();
        pbPool = PBallPool::instance;
        BallPool::instance->ballPrefabs = templates("ball", templateCount);
        pbPool->ballPrefabs = templates("pball", templateCount);
        market = MarketManager::instance;
        eng::GameObject* character = game.player->gameObject();
        for (MarketItem* item : market->marketItemsCharacters) {
            item->charModel = scene->createObject("model" + std::to_string(item->id), character);
        }
        step();
    }

    MarketItem* character(int id) const { return find(market->marketItemsCharacters, id); }
    MarketItem* road(int id) const { return find(market->marketItemsRoads, id); }
    static MarketItem* find(const std::vector<MarketItem*>& items, int id) {
        for (MarketItem* item : items) {
            if (item->id == id)
                return item;
        }
        return nullptr;
    }
    std::vector<int> shownModels() const {
        std::vector<int> out;
        for (MarketItem* item : market->marketItemsCharacters) {
            if (item->charModel->activeSelf())
                out.push_back(item->id);
        }
        return out;
    }
    static eng::Store& store() { return eng::Store::shared(); }

    ShopContent shop = shippedShop();
    MarketManager* market = nullptr;
    PBallPool* pbPool = nullptr;
};
