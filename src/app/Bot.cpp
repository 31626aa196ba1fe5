#include "app/Bot.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"

namespace {

// How fast the ring turns now, as the eye sees it.
float visibleSpeed(const Blocks& ring) {
    return static_cast<int>(ring.movementType) != 0 ? ring.speedValue : ring.speed;
}

// Where a part will stand after `seconds` at the ring's present speed, in (-180, 180].
float angleAfter(const Blocks& ring, const eng::GameObject& part, float seconds) {
    float a = std::fmod(visibleSpeed(ring) * seconds + part.eulerAngles().z, 360.0f);
    if (a > 180.0f)
        a -= 360.0f;
    if (a <= -180.0f)
        a += 360.0f;
    return a;
}

bool pressable(eng::Scene& scene, const char* name) {
    eng::GameObject* o = scene.find(name);
    eng::Button* b = o ? o->getComponent<eng::Button>() : nullptr;
    return b && b->canBePressed();
}

}  // namespace

void Bot::hold(eng::Input& input, bool down) {
    if (down && !holding_) {
        input.pointerDown(static_cast<float>(input.screenWidth()) * 0.5f,
                          static_cast<float>(input.screenHeight()) * 0.35f);
    } else if (!down && holding_) {
        input.pointerUp();
    }
    holding_ = down;
}

bool Bot::obstacleFree(const Blocks& obstacles, float flight) const {
    const float window = 8.0f + kObstacleMargin;
    for (const eng::GameObject* slot : obstacles.gameObject()->children()) {
        if (!slot->activeInHierarchy())
            continue;
        // Sample the whole span the next ball may take to arrive.
        for (float t = flight; t <= flight + kCadenceSeconds + 1e-4f; t += 0.02f) {
            if (std::fabs(angleAfter(obstacles, *slot, t)) <= window)
                return false;
        }
    }
    return true;
}

bool Bot::goldAhead(const Blocks& bonus, float flight) const {
    bool anyGold = false;
    for (const eng::GameObject* part : bonus.gameObject()->children()) {
        if (!part->activeInHierarchy())
            continue;
        const auto& kids = part->children();
        const bool gold = !kids.empty() && kids.front()->activeInHierarchy();
        if (!gold)
            continue;
        anyGold = true;
        if (std::fabs(angleAfter(bonus, *part, flight + kCadenceSeconds * 0.5f)) <= 6.0f)
            return true;
    }
    // With every gold taken, clear the rest of the ring as fast as possible.
    return !anyGold;
}

void Bot::pressPanelButtons(eng::Scene& scene, const Click& click) {
    const double now = scene.clock().time();
    if (now < nextPanelPress_)
        return;
    // Give the panel time to react before looking again.
    nextPanelPress_ = now + 0.5;
    // The replay of a bonus level, the first time it is offered for that level.
    const int level = GameManager::instance ? GameManager::instance->LEVEL() : 0;
    if (replayedBonusAt_ != level && pressable(scene, "RePlayBonusButton")) {
        replayedBonusAt_ = level;
        click("RePlayBonusButton");
        return;
    }
    if (pressable(scene, "ContinueAfterBonusButton")) {
        click("ContinueAfterBonusButton");
        return;
    }
    // The rate prompt blocks play: answer it as most players do.
    if (pressable(scene, "RateUsLaterButton")) {
        click("RateUsLaterButton");
        return;
    }
    if (!pressable(scene, "SkipButton")) {
        askedForSecondChanceAt_ = -1.0;
        return;
    }
    // After a failure: ask for the second chance once; when no reward comes, move on.
    if (askedForSecondChanceAt_ < 0.0 && pressable(scene, "SecondChanceButton")) {
        click("SecondChanceButton");
        askedForSecondChanceAt_ = now;
    } else if (askedForSecondChanceAt_ < 0.0 ||
               now - askedForSecondChanceAt_ > kRewardWaitSeconds) {
        click("SkipButton");
        askedForSecondChanceAt_ = -1.0;
    }
}

bool Bot::answerAds(eng::Scene& scene, const Click& click) {
    if (pressable(scene, "AdConsentYesButton")) {
        click("AdConsentYesButton");
        return true;
    }
    const eng::GameObject* video = scene.find("AdVideoPanel");
    if (!video || !video->activeInHierarchy())
        return false;
    // Watch to the end, then close.
    if (pressable(scene, "AdCloseButton"))
        click("AdCloseButton");
    return true;
}

void Bot::feed(eng::Scene& scene, eng::Input& input, const Click& click) {
    GameManager* gm = GameManager::instance;
    if (!gm)
        return;
    // What the advertising SDK shows lies above the game.
    if (answerAds(scene, click)) {
        hold(input, false);
        return;
    }
    switch (gm->gameState) {
        case GameState::READY_FOR_SHOOT:
            // A tap on the start area starts play; the press of the next frame fires.
            hold(input, !holding_);
            return;
        case GameState::INGAME: {
            const BlockController* bc = gm->getCurrentBlockController();
            const bool moving = Player::instance && Player::instance->isMovingOverCyclinder;
            if (!bc || moving) {
                hold(input, false);
                return;
            }
            // A ball leaves a little ahead of the character and flies to the stage's plane.
            float flight = kFlightSeconds;
            if (bc->explosionPosition && Player::instance) {
                const float from = Player::instance->gameObject()->position().z + kBallStartAhead;
                flight = std::max(0.0f, (bc->explosionPosition->position().z - from) / kBallSpeed);
            }
            if (gm->isInBonusMode()) {
                hold(input, bc->bonusCircle && goldAhead(*bc->bonusCircle, flight));
            } else {
                hold(input, !bc->outerCircle || obstacleFree(*bc->outerCircle, flight));
            }
            return;
        }
        default:
            hold(input, false);
            pressPanelButtons(scene, click);
            return;
    }
}
