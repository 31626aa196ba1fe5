#include "app/Bot.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "levels/LevelDifficulty.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"

namespace {

// How fast the ring turns now, as the eye sees it.
float visibleSpeed(const Blocks& ring) {
    return static_cast<int>(ring.movementType) != 0 ? ring.speedValue : ring.speed;
}

bool pressable(const eng::GameObject* o) {
    const eng::Button* b = o ? o->getComponent<eng::Button>() : nullptr;
    return b && b->canBePressed();
}

}  // namespace

void Bot::setPlayer(PlayerModel::Skill skill, std::uint64_t seed) {
    model_.emplace(skill, seed);
}

void Bot::lookUpButtons(eng::Scene& scene, int level) {
    if (buttonsOf_ == &scene && buttonsLevel_ == level)
        return;
    buttonsOf_ = &scene;
    buttonsLevel_ = level;
    buttons_ = {scene.find("RePlayBonusButton"),  scene.find("ContinueAfterBonusButton"),
                scene.find("RateUsLaterButton"),  scene.find("SkipButton"),
                scene.find("SecondChanceButton"), scene.find("AdConsentYesButton"),
                scene.find("AdVideoPanel"),       scene.find("AdCloseButton"),
                scene.find("HostVideoPanel")};
}

void Bot::lookAway() {
    if (model_)
        model_->lookAway();
}

bool Bot::modelWantsToFire(const GameManager& gm, const Blocks* obstacles, double now,
                           float flight) {
    offsets_.clear();
    float ringNow = 0.0f;
    if (obstacles) {
        ringNow = obstacles->gameObject()->eulerAngles().z;
        for (const eng::GameObject* slot : obstacles->gameObject()->children()) {
            if (slot->activeInHierarchy())
                offsets_.push_back(slot->eulerAngles().z - ringNow);
        }
    }
    model_->onStage(gm.currentStage);
    return model_->frame(now, ringNow, offsets_, flight);
}

void Bot::hold(eng::Input& input, bool down) {
    if (down && !holding_) {
        input.pointerDown(static_cast<float>(input.screenWidth()) * 0.5f,
                          static_cast<float>(input.screenHeight()) * 0.35f);
    } else if (!down && holding_) {
        input.pointerUp();
    }
    holding_ = down;
}

void Bot::watch(const BlockController* stage, const Blocks* obstacles, double now) {
    // A new stage, or a new attempt at one, is a new ring to learn.
    if (stage != watchedStage_ || !obstacles) {
        ringWatch_.reset();
        watchedStage_ = obstacles ? stage : nullptr;
    }
    if (obstacles)
        ringWatch_.see(now, obstacles->gameObject()->eulerAngles().z, visibleSpeed(*obstacles));
}

bool Bot::obstacleFree(const Blocks& obstacles, double now, float flight) {
    RingWatch::Sight seen;
    // Nothing seen long enough ago to act on yet.
    if (!ringWatch_.recall(now, reactionSeconds_, seen))
        return false;
    // The ball that leaves now meets the ring a reaction delay plus a flight after the
    // moment the bot acts on.
    const float horizon = reactionSeconds_ + flight;
    const RingWatch::TurnRange turn = ringWatch_.turnRange(seen, horizon);
    const float mid = 0.5f * (turn.lo + turn.hi);
    const float reach =
        0.5f * (turn.hi - turn.lo) + LevelDifficulty::kObstacleContactDegrees + kObstacleMargin;
    if (reach >= 180.0f)
        return false;
    const float ringNow = obstacles.gameObject()->eulerAngles().z;
    for (const eng::GameObject* slot : obstacles.gameObject()->children()) {
        if (!slot->activeInHierarchy())
            continue;
        // Where the obstacle stood then: the layout on the ring does not change.
        const float then = seen.angle + (slot->eulerAngles().z - ringNow);
        if (std::fabs(eng::signedDegrees(then + mid)) <= reach)
            return false;
    }
    return true;
}

bool Bot::goldAhead(const Blocks& bonus, double now, float flight) {
    RingWatch::Sight seen;
    if (!ringWatch_.recall(now, reactionSeconds_, seen))
        return false;
    // A miss costs nothing here: fire whenever some way the ring may go brings a gold in.
    const RingWatch::TurnRange turn = ringWatch_.turnRange(seen, reactionSeconds_ + flight);
    const float mid = 0.5f * (turn.lo + turn.hi);
    const float reach = 0.5f * (turn.hi - turn.lo) + kGoldAim;
    const float ringNow = bonus.gameObject()->eulerAngles().z;
    bool anyGold = false;
    for (const eng::GameObject* part : bonus.gameObject()->children()) {
        if (!part->activeInHierarchy())
            continue;
        const auto& kids = part->children();
        const bool gold = !kids.empty() && kids.front()->activeInHierarchy();
        if (!gold)
            continue;
        anyGold = true;
        const float then = seen.angle + (part->eulerAngles().z - ringNow);
        if (std::fabs(eng::signedDegrees(then + mid)) <= reach)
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
    lookUpButtons(scene, level);
    const Buttons& b = buttons_;
    if (replayedBonusAt_ != level && pressable(b.rePlayBonus)) {
        replayedBonusAt_ = level;
        click("RePlayBonusButton");
        return;
    }
    if (pressable(b.continueAfterBonus)) {
        click("ContinueAfterBonusButton");
        return;
    }
    // The rate prompt blocks play: answer it as most players do.
    if (pressable(b.rateUsLater)) {
        click("RateUsLaterButton");
        return;
    }
    if (!pressable(b.skip)) {
        askedForSecondChanceAt_ = -1.0;
        return;
    }
    // After a failure: ask for the second chance once; when no reward comes, move on.
    if (askedForSecondChanceAt_ < 0.0 && pressable(b.secondChance)) {
        click("SecondChanceButton");
        askedForSecondChanceAt_ = now;
    } else if (askedForSecondChanceAt_ >= 0.0 && b.hostVideoPanel &&
               b.hostVideoPanel->activeInHierarchy()) {
        askedForSecondChanceAt_ = now;  // a player watches the video through
    } else if (askedForSecondChanceAt_ < 0.0 ||
               now - askedForSecondChanceAt_ > kRewardWaitSeconds) {
        click("SkipButton");
        askedForSecondChanceAt_ = -1.0;
    }
}

bool Bot::wantsToFire(eng::Scene& scene, GameManager& gm) {
    const BlockController* bc = gm.getCurrentBlockController();
    const bool moving = Player::instance && Player::instance->isMovingOverCyclinder;
    const double now = scene.clock().time();
    const bool bonus = gm.isInBonusMode();
    watch(moving ? nullptr : bc, bc ? (bonus ? bc->bonusCircle : bc->outerCircle) : nullptr, now);
    if (!bc || moving) {
        lookAway();
        return false;
    }
    // A ball leaves a little ahead of the character, in the coming frame, and flies to the
    // stage's plane.
    float flight = kFlightSeconds;
    if (bc->explosionPosition && Player::instance) {
        const float from = Player::instance->gameObject()->position().z + kBallStartAhead;
        flight = std::max(0.0f, (bc->explosionPosition->position().z - from) / kBallSpeed);
    }
    flight += scene.clock().deltaTime();
    if (bonus)
        return bc->bonusCircle && goldAhead(*bc->bonusCircle, now, flight);
    if (model_)
        return modelWantsToFire(gm, bc->outerCircle, now, flight);
    return !bc->outerCircle || obstacleFree(*bc->outerCircle, now, flight);
}

bool Bot::answerAds(eng::Scene& scene, const Click& click) {
    lookUpButtons(scene, GameManager::instance ? GameManager::instance->LEVEL() : 0);
    if (pressable(buttons_.adConsentYes)) {
        click("AdConsentYesButton");
        return true;
    }
    const eng::GameObject* video = buttons_.adVideoPanel;
    if (!video || !video->activeInHierarchy())
        return false;
    // Watch to the end, then close.
    if (pressable(buttons_.adClose))
        click("AdCloseButton");
    return true;
}

void Bot::feed(eng::Scene& scene, eng::Input& input, const Click& click) {
    GameManager* gm = GameManager::instance;
    if (!gm)
        return;
    if (model_) {
        if (gm->gameOvers > seenGameOvers_)
            model_->failedOn(gm->currentStage);
        if (gm->LEVEL() != seenLevel_ && seenLevel_ >= 0)
            model_->newLevel();
    }
    seenGameOvers_ = gm->gameOvers;
    seenLevel_ = gm->LEVEL();
    // What the advertising SDK shows lies above the game.
    if (answerAds(scene, click)) {
        // The ring is out of sight meanwhile: learn it afresh afterwards.
        watch(nullptr, nullptr, 0.0);
        lookAway();
        hold(input, false);
        return;
    }
    switch (gm->gameState) {
        case GameState::READY_FOR_SHOOT: {
            // The tap on the start area that starts play fires the first ball, so it waits
            // for a safe moment like any shot; a finger still down from before lifts first.
            const bool fire = wantsToFire(scene, *gm);
            hold(input, !holding_ && fire);
            return;
        }
        case GameState::INGAME:
            hold(input, wantsToFire(scene, *gm));
            return;
        default:
            watch(nullptr, nullptr, 0.0);
            lookAway();
            hold(input, false);
            pressPanelButtons(scene, click);
            return;
    }
}
