#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "levels/LevelRecords.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "support/GameFixture.h"

// The scene up to the first level's start, with stage records of the test's own making.
class RingFixture : public GameFixture {
  protected:
    static constexpr double kFirstLevelReady = 2.5 + 0.75 + 1.0 + 2.5;

    void ready() {
        build();
        runUntil(kFirstLevelReady);
        gm = game.gameManager;
        bc = gm->blockControllerList.front();
    }

    // Arranges stage object 0 as station `station` of a level made of `info`, plays its intro
    // to the end and opens play.
    void play(const StageInfo& info, int station = 1) {
        level.stages.assign(static_cast<std::size_t>(station), std::make_shared<StageInfo>(info));
        gm->currentLevelInfo = &level;
        bc->setInfo(station);
        startIntro();
        runFor(2.5);
        gm->gameState = GameState::INGAME;
    }
    void startIntro() {
        gm->gameState = GameState::INNER_CIRCLE_FANNING;
        bc->startFanningInnerCircle();
    }
    // One ball past the obstacles; the turn it starts is let run to its end.
    void hitInner() {
        bc->innerCircle->aPartIsDestroyed(nullptr, 1.0f, nullptr, true);
        runFor(0.15);
    }

    static float angleBetween(float a, float b) {
        float d = std::fmod(a - b, 360.0f);
        if (d > 180.0f)
            d -= 360.0f;
        if (d <= -180.0f)
            d += 360.0f;
        return std::abs(d);
    }
    static std::vector<int> activeParts(const Blocks* ring) {
        std::vector<int> out;
        const eng::GameObject* go = ring->gameObject();
        for (int i = 0; i < go->childCount() && i < Blocks::kExaminedChildren; ++i) {
            if (go->child(i)->activeSelf() && !Blocks::isBrokenPartsHolder(go->child(i)))
                out.push_back(i);
        }
        return out;
    }

    GameManager* gm = nullptr;
    BlockController* bc = nullptr;
    LevelInfo level;
};
