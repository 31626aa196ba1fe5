#pragma once

#include <functional>

#include "core/GameManager.h"
#include "engine/Input.h"
#include "player/BallPool.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "support/GameFixture.h"

// The whole scene, taken into play: the first stage is ready and the state is INGAME.
class PlayerFixture : public GameFixture {
  protected:
    // A point well inside the shooting area of a 1080 x 1920 screen.
    static constexpr float kX = 540.0f;
    static constexpr float kY = 600.0f;

    void toPlay() {
        build();
        runUntil(kReady);
        ASSERT_EQ(game.gameManager->gameState, GameState::READY_FOR_SHOOT);
        game.gameManager->startGame();
        // Let the cool-down run out, so the first press fires at once.
        runUntil(kReady + 0.2);
        ASSERT_EQ(game.gameManager->gameState, GameState::INGAME);
    }

    // One frame with the given pointer events fed before it.
    void frame(const std::function<void(eng::Input&)>& events) {
        scene->input().beginFrame();
        events(scene->input());
        scene->step(dt);
    }
    void press(float y = kY) {
        frame([y](eng::Input& in) { in.pointerDown(kX, y); });
    }
    void release() {
        frame([](eng::Input& in) { in.pointerUp(); });
    }
    void tap() {
        frame([](eng::Input& in) {
            in.pointerDown(kX, kY);
            in.pointerUp();
        });
    }

    // Puts the current stage far away, so that no ball comes back while a test counts.
    void moveStageAway() {
        BlockController* bc = game.gameManager->getCurrentBlockController();
        ASSERT_NE(bc, nullptr);
        bc->gameObject()->setPosition({0.0f, 0.0f, 500.0f});
    }

    Player* player() const { return game.player; }
    BallPool* pool() const { return BallPool::instance; }
    float restZ() const { return player()->basePositionOfPlayer.z; }
    float stagePlaneZ() const {
        return game.gameManager->getCurrentBlockController()->explosionPosition->position().z;
    }
};
