#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Scene.h"
#include "levels/LevelContent.h"
#include "looks/ThemeLoader.h"
#include "scene/GameScene.h"
#include "shop/ShopLoader.h"

// The whole scene, headless, on an in-memory store with a fixed seed and the shipped content.
class GameFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the scene; tests may change the store or the config first.
    void build();
    void step(int frames = 1);
    // Steps until the game time reaches `seconds`.
    void runUntil(double seconds);
    void runFor(double seconds) { runUntil(scene->clock().time() + seconds); }
    // The touch on the start area, as the player gives it when the game is ready.
    void touchStartArea();
    bool logged(const std::string& line) const;
    bool loggedContaining(const std::string& part) const;

    // Loading, camera intro and the first fan-out are over by then.
    static constexpr double kReady = 2.5 + 0.75 + 1.0 + 2.0;

    float dt = 1.0f / 60.0f;
    SceneConfig config;
    std::unique_ptr<eng::Scene> scene;
    GameScene game;

    static const LevelContent& shippedContent();
    static const ShopContent& shippedShop();
    static const ThemeContent& shippedThemes();
};
