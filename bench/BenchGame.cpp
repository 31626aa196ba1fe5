/*
 * Builds the game scene and brings it to a repeatable load for timing. build() must succeed before
 * frame() or SteadyPlay::start(), since both use the scene it creates. start() steps frames until
 * play begins and places the balls; after that the caller runs recycle() before each frame().
 */
#include "BenchGame.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "engine/ui/PointerDownArea.h"
#include "levels/ContentLoader.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "player/Player.h"

bool BenchGame::build() {
    eng::Log::setEchoToStderr(false);
    LoadResult loaded = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    if (!loaded.ok())
        return false;
    content = std::move(*loaded.content);
    eng::Store::setShared(std::make_unique<eng::Store>());
    eng::Random::seed(3);
    // Points into this object, so a BenchGame must not be moved or copied once built.
    config.content = &content;
    scene = std::make_unique<eng::Scene>();
    game = buildGameScene(*scene, config);
    return true;
}

void BenchGame::frame() {
    scene->input().beginFrame();
    scene->step(kDt);
    eng::Log::clearMemory();
}

std::string SteadyPlay::start(BenchGame& game) {
    // Start-up, loading, camera intro and the first fan-out.
    while (GameManager::instance->gameState != GameState::READY_FOR_SHOOT &&
           game.scene->clock().time() < 20.0)
        game.frame();
    if (auto* start = game.scene->find("DragToStart")) {
        if (auto* area = start->getComponent<eng::PointerDownArea>())
            area->pointerDown();
    }
    // Also reached when the 20-second wait ran out or no start object was found; no frame runs
    // after the touch, so it must change the state at once.
    if (GameManager::instance->gameState != GameState::INGAME)
        return "play did not start";
    playerZ_ = Player::instance->gameObject()->position().z;
    constexpr int kBalls = 12;
    balls_.clear();
    for (int i = 0; i < kBalls; ++i) {
        Ball* b = BallPool::instance->getABall();
        b->gameObject()->setPosition({0.0f, 1.0f, playerZ_ - 10.0f - 5.0f * static_cast<float>(i)});
        balls_.push_back(b);
    }
    for (int i = 0; i < 60; ++i) {
        recycle();
        game.frame();
    }
    return {};
}

void SteadyPlay::recycle() {
    for (Ball* b : balls_) {
        const eng::Vec3 p = b->gameObject()->position();
        // Twelve balls 5 apart fill 60 units, so the jump keeps their spacing: playerZ_ - 0.5
        // becomes playerZ_ - 60.5.
        if (p.z > playerZ_ - 1.0f)
            b->gameObject()->setPosition({p.x, p.y, p.z - 60.0f});
    }
}
