/*
 * Builds the whole game scene for a test and moves it forward in fixed frames. The shipped content
 * is loaded once and shared, while SetUp gives each test a fresh log, store and random seed. A
 * test may then adjust the store or config, calls build, and steps until the moment it wants to
 * check. Waiting is measured on the scene's clock, not in real time.
 */
#include "support/GameFixture.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/ui/PointerDownArea.h"
#include "levels/ContentLoader.h"

const LevelContent& GameFixture::shippedContent() {
    // Loaded on first use and kept for the whole process. A load failure is therefore reported in
    // the first test that asks, and later tests get empty content.
    static const LevelContent content = [] {
        LoadResult r = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        if (!r.ok()) {
            ADD_FAILURE() << "shipped content does not load: " << r.error;
            return LevelContent{};
        }
        return std::move(*r.content);
    }();
    return content;
}

const ShopContent& GameFixture::shippedShop() {
    static const ShopContent shop = [] {
        ShopLoader::Result r = ShopLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        if (!r.ok())
            ADD_FAILURE() << "shipped shop does not load: " << r.error;
        return r.ok() ? *r.content : ShopContent{};
    }();
    return shop;
}

const ThemeContent& GameFixture::shippedThemes() {
    static const ThemeContent themes = [] {
        ThemeLoader::Result r = ThemeLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        if (!r.ok())
            ADD_FAILURE() << "shipped themes do not load: " << r.error;
        return r.ok() ? *r.content : ThemeContent{};
    }();
    return themes;
}

void GameFixture::SetUp() {
    eng::Log::setEchoToStderr(false);
    eng::Log::clearMemory();
    eng::Store::setShared(std::make_unique<eng::Store>());
    eng::Random::seed(7);
    // The config holds plain pointers; they stay valid because the content lives in function
    // statics.
    config.content = &shippedContent();
    config.shop = &shippedShop();
    config.themes = &shippedThemes();
}

void GameFixture::TearDown() {
    // The scene goes first, while the store it ran on is still in place.
    scene.reset();
    eng::Store::setShared(std::make_unique<eng::Store>());
}

void GameFixture::build() {
    scene = std::make_unique<eng::Scene>();
    game = buildGameScene(*scene, config);
}

void GameFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        scene->input().beginFrame();
        scene->step(dt);
    }
}

void GameFixture::runUntil(double seconds) {
    // The small margin absorbs rounding in the summed frame times, which could otherwise cost an
    // extra frame.
    while (scene->clock().time() + 1e-9 < seconds)
        step();
}

void GameFixture::touchStartArea() {
    eng::GameObject* area = scene->find("DragToStart");
    ASSERT_NE(area, nullptr);
    area->getComponent<eng::PointerDownArea>()->pointerDown();
}

bool GameFixture::logged(const std::string& line) const {
    const auto& lines = eng::Log::lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool GameFixture::loggedContaining(const std::string& part) const {
    const auto& lines = eng::Log::lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}
