#include "rings/Blocks.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "shop/MarketManager.h"
#include "ui/CoinCollectAnimationController.h"
#include "ui/UiManager.h"

namespace {

constexpr const char* kFanningThread = "startFanningThread";
constexpr float kBonusFinalYScale = 0.78f;
constexpr float kDefaultTurnSeconds = 0.1f;

struct PatternStep {
    float from;  // in units of the signed speed s
    float to;
    float duration;
};

struct Pattern {
    float z0Offset;
    PatternStep steps[4];
};

// The four steps of each pattern for signed speed s and a = 360 / |s| seconds per turn.
Pattern patternFor(MovementType type, float a) {
    switch (type) {
        case MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_180:
            return {0.0f, {{1, 1, a / 4 - 0.6f}, {1, 0, 1.2f}, {0, 1, 1.2f}, {1, 1, a / 4 - 0.6f}}};
        case MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_360:
            return {180.0f,
                    {{1, 1, a / 2 - 0.6f}, {1, 0, 1.2f}, {0, 1, 1.2f}, {1, 1, a / 2 - 0.6f}}};
        case MovementType::SLOW_DOWN_RETURN_BACK_AT_180:
            return {0.0f,
                    {{1, 1, a / 4 - 0.4f}, {1, 0, 0.8f}, {0, -1, 0.8f}, {-1, -1, a / 4 - 0.4f}}};
        case MovementType::SLOW_DOWN_RETURN_BACK_AT_360:
            return {180.0f,
                    {{1, 1, a / 2 - 0.4f}, {1, 0, 0.8f}, {0, -1, 0.8f}, {-1, -1, a / 2 - 0.4f}}};
        case MovementType::ROTATE_90_PLUS_180:
            return {0.0f,
                    {{1, 1, a / 12 - 0.4f}, {1, 0, 1.4f}, {0, 1, 0.8f}, {1, 1, a / 4 - 0.4f}}};
        case MovementType::ROTATE_270_MINUS_90:
        default:
            return {0.0f,
                    {{1, 1, a / 3 - 0.2f}, {1, 0, 0.4f}, {0, -1, 1.6f}, {-1, -1, a / 12 - 0.8f}}};
    }
}

bool isPattern(MovementType type) {
    const int t = static_cast<int>(type);
    return t >= 1 && t <= 6;
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void Blocks::awake() {
    _transform = gameObject();
    open_.reserve(kExaminedChildren);
    walk_.reserve(kExaminedChildren);
    spareDiamonds_.reserve(kExaminedChildren);
}

void Blocks::SetTransformPositionAndScaleAfterInstantiate(bool isMapLevel,
                                                          BlockController* _blockController) {
    const BlockStartTransformInfo& info =
        isMapLevel ? startTransformInfoForMapLevel : startTransformInfoForNormalLevel;
    gameObject()->setLocalPosition(info.startLocalPos);
    gameObject()->setLocalScale(info.startLocalScale);
    blockController = _blockController;
}

void Blocks::setStangeInfo(StageInfoPtr info) {
    stageInfo = std::move(info);
    if (bonusStageInfo) {
        spareDiamonds_.swap(bonusStageInfo->diamondIndexes);
        bonusStageInfo.reset();
    }
    destroyedDiamondCount = 0;
}

void Blocks::setBonusStageInfo(const BonusStageInfo& info) {
    // Copied into kept storage, so a bonus stage set in play needs no heap.
    if (!bonusStageInfo) {
        bonusStageInfo.emplace();
        bonusStageInfo->diamondIndexes.swap(spareDiamonds_);
    }
    *bonusStageInfo = info;
    stageInfo.reset();
    destroyedDiamondCount = 0;
}

// ---- Motion -------------------------------------------------------------------------------

void Blocks::StartRotation(float newSpeed, MovementType type, float turnDegree) {
    _transform = gameObject();
    movementType = type;
    toTurnDegree = turnDegree;
    mySequence.kill();
    const float s = isCw ? std::abs(newSpeed) : -std::abs(newSpeed);
    speed = s;
    speedValue = s;
    canRotate = true;
    gameObject()->setActive(true);
    if (!isPattern(type))
        return;

    const Pattern p = patternFor(type, s == 0.0f ? 0.0f : 360.0f / std::abs(s));
    gameObject()->setLocalEulerAngles({0.0f, 0.0f, toTurnDegree + p.z0Offset});
    // A ring that does not turn has no pattern to play (and no time per turn to build one).
    if (s == 0.0f)
        return;

    eng::TweenManager& tweens = scene().tweens();
    mySequence = tweens.sequence(this);
    for (const PatternStep& step : p.steps) {
        // At high speeds the constant-speed steps get zero or negative durations. Such a step
        // is left out: it takes no time and, as it holds the speed constant, changes no speed;
        // the ring just reaches its slowdowns sooner. The ramps always keep their times.
        if (!(step.duration > 0.0f))
            continue;
        mySequence.append(tweens
                              .floatTo(
                                  step.from * s, step.to * s, step.duration,
                                  [this](float v) { speedValue = v; }, this)
                              .setEase(eng::Ease::Linear));
    }
    mySequence.setLoops(-1, eng::LoopType::Yoyo);
}

void Blocks::MyUpdate() {
    if (!canRotate || !_transform)
        return;
    const float v = isPattern(movementType) ? speedValue : speed;
    const eng::Vec3 e = _transform->eulerAngles();
    _transform->setEulerAngles({e.x, e.y, e.z + v * scene().clock().deltaTime()});
}

// ---- Parts --------------------------------------------------------------------------------

bool Blocks::isBrokenPartsHolder(const eng::GameObject* child) {
    return child && child->name().find("brokenParts") != std::string::npos;
}

bool Blocks::isClosed(int index) const {
    return stageInfo && contains(stageInfo->innerCircle_blockToBeClosedIndexes, index);
}

const std::vector<int>& Blocks::openPartIndexes() const {
    open_.clear();
    const int n = std::min(gameObject()->childCount(), kExaminedChildren);
    // The same test for the holder as the arrangement makes, so both count the same parts.
    for (int i = 0; i < n; ++i) {
        const eng::GameObject* child = gameObject()->child(i);
        const bool holder =
            bonusStageInfo ? isBrokenPartsHolder(child) : child->name() == "brokenParts";
        if (!holder && !isClosed(i))
            open_.push_back(i);
    }
    return open_;
}

float Blocks::angleFacing(const eng::GameObject* part) const {
    // The part keeps its angle relative to the ring as the ring turns about its axis.
    const float offset = part->eulerAngles().z - gameObject()->eulerAngles().z;
    return std::round(-eng::signedDegrees(offset));
}

void Blocks::aPartIsDestroyed(Ball* b, float yPos, eng::GameObject* hitObject,
                              bool shouldGiveGold) {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->gameState != GameState::INGAME)
        return;
    gm->incrementScore(this, b, yPos);
    if (bonusStageInfo)
        hitBonusPart(hitObject, shouldGiveGold);
    else
        hitInnerPart();
}

void Blocks::hitInnerPart() {
    // A ring with nothing left to break (or never anything to break) takes no more hits.
    if (remainingLife <= 0 || partCount <= 0)
        return;
    const int n = partCount;
    const int r = remainingLife;
    const int k = n - r;
    eng::GameObject* ring = gameObject();
    const eng::Vec3 local = ring->localEulerAngles();

    const std::vector<int>& open = openPartIndexes();
    bool plain = static_cast<int>(open.size()) == n;
    for (int i = 0; plain && i < n; ++i)
        plain = open[static_cast<std::size_t>(i)] == i;

    bool turn = true;
    float z = 0.0f;
    int broken = 0;
    if (plain) {
        // Parts 0..n-1 all open: step by whole degrees, one part per hit.
        const int step = 360 / n;
        if (isCw) {
            broken = k;
            z = static_cast<float>(-10 - step * k);
        } else {
            broken = r == n ? 0 : r;
            z = static_cast<float>(step * k + 10);
        }
    } else {
        // Closed parts leave gaps: take the open parts in the same order (clockwise upward;
        // counter-clockwise the first, then downward from the last) and turn the next one onto
        // the line of fire, so every hit breaks a part that can be seen.
        const int count = static_cast<int>(open.size());
        auto nth = [&](int j) {
            const int at = isCw || j == 0 ? j : count - j;
            return open[static_cast<std::size_t>(at)];
        };
        // Counts set by hand may run past the parts there are: such hits break nothing.
        broken = k >= 0 && k < count ? nth(k) : -1;
        if (k + 1 >= 0 && k + 1 < count)
            z = angleFacing(ring->child(nth(k + 1)));
        else
            turn = false;
    }

    if (eng::GameObject* part = broken >= 0 ? ring->child(broken) : nullptr)
        part->setActive(false);
    if (turn) {
        const float seconds = Player::instance ? Player::instance->TIME_INTERVAL_BETWEEN_TWO_BALLS
                                               : kDefaultTurnSeconds;
        scene().tweens().rotate(ring, {local.x, local.y, z}, seconds);
    }
    --remainingLife;
    if (remainingLife == 0 && GameManager::instance)
        GameManager::instance->stageCompleted();
}

void Blocks::hitBonusPart(eng::GameObject* hitObject, bool shouldGiveGold) {
    GameManager* gm = GameManager::instance;
    if (remainingLife == 0 || !gm)
        return;
    if (hitObject && hitObject->activeInHierarchy()) {
        if (shouldGiveGold) {
            ++destroyedDiamondCount;
            if (CoinCollectAnimationController::instance && hitObject->childCount() > 0)
                CoinCollectAnimationController::instance->PlayCoinCollectAnim(hitObject->child(0));
            if (MarketManager::instance)
                MarketManager::instance->earnCoin(gm->bonusMultiplier);
        }
        hitObject->setActive(false);
        --remainingLife;
        if (remainingLife == 0) {
            bonusCompleted();
            return;
        }
    }
    if (destroyedDiamondCount == static_cast<int>(bonusStageInfo->diamondIndexes.size()))
        bonusCompleted();
}

void Blocks::bonusCompleted() {
    if (GameManager* gm = GameManager::instance)
        gm->bonusLevelCompleted(destroyedDiamondCount * gm->bonusMultiplier);
}

// ---- Fanning intro ------------------------------------------------------------------------

void Blocks::stopFanning() {
    scene().scheduler().stopSequence(this, kFanningThread);
    if (partsTweened_) {
        for (eng::GameObject* child : gameObject()->children())
            scene().tweens().kill(child);
        partsTweened_ = false;
    }
    fanning_ = false;
}

void Blocks::hidePartsForIntro() {
    for (eng::GameObject* child : gameObject()->children()) {
        if (!isBrokenPartsHolder(child))
            child->setActive(false);
    }
}

void Blocks::startFanning() {
    stopFanning();
    GameManager* gm = GameManager::instance;
    const bool bonus = bonusStageInfo.has_value();
    const bool grow = bonus || (gm && gm->isInMapMode());

    hidePartsForIntro();
    eng::GameObject* ring = gameObject();
    // Only the parts the stage leaves open are walked, so closed ones neither show nor cost
    // time; the bonus ring has no closed parts.
    // Kept in a member, so a new stage's intro reuses the storage of the last one.
    const std::vector<int>& open = openPartIndexes();
    walk_.assign(open.begin(), open.end());
    std::vector<int>& walk = walk_;
    if (eng::Random::range(0, 2) == 1)
        std::reverse(walk.begin(), walk.end());
    if (bonus && UiManager::instance)
        UiManager::instance->startBonusTextAnimation();
    // Nothing to show: the intro ends at once and leaves the state alone.
    if (walk.empty())
        return;
    fanning_ = true;
    if (!grow) {
        scene().scheduler().startSequence(this, kFanningThread, startFanningThread());
        return;
    }

    finalYScaleToUse = ring->childCount() > 0 ? ring->child(0)->localScale().x : 1.0f;
    if (bonus)
        finalYScaleToUse = kBonusFinalYScale;
    eng::TweenManager& tweens = scene().tweens();
    partsTweened_ = true;
    const float f = finalYScaleToUse;
    lastFannedPart_ = ring->child(walk.back());
    for (std::size_t j = 0; j < walk.size(); ++j) {
        eng::GameObject* part = ring->child(walk[j]);
        tweens.sequence(part)
            .appendCallback([part, f] {
                part->setActive(true);
                const eng::Vec3 sc = part->localScale();
                part->setLocalScale({sc.x, f / 10.0f, sc.z});
            })
            .append(tweens.scaleY(part, f * 1.05f, scale_up_seconds))
            .append(tweens.scaleY(part, f, scale_down_seconds))
            // Two pointers only: a callback this small is kept without a heap block.
            .appendCallback([this, part] {
                const eng::Vec3 sc = part->localScale();
                part->setLocalScale({sc.x, finalYScaleToUse, sc.z});
                if (part == lastFannedPart_) {
                    canRotate = true;
                    fanningEnded();
                }
            })
            .setDelay(static_cast<float>(j) * BONUS_FANNING_ONE_PART_COMPLETE_SECONDS);
    }
}

eng::Sequence Blocks::startFanningThread() {
    eng::GameObject* ring = gameObject();
    const eng::Clock& clock = scene().clock();
    // Parts come on a fixed schedule from the start, so the intro lasts as long at any frame
    // rate; a frame that passes several due times shows several parts.
    double due = clock.time();
    for (int i : walk_) {
        if (eng::GameObject* part = ring->child(i))
            part->setActive(true);
        due += FANNING_ONE_PART_COMPLETE_SECONDS;
        // A hair early rather than a frame late when a frame lands on the due time.
        constexpr double kSlack = 1e-6;
        const double now = clock.time();
        if (due > now + kSlack)
            co_await eng::seconds(static_cast<float>(due - now - kSlack));
    }
    fanningEnded();
}

void Blocks::fanningEnded() {
    fanning_ = false;
    GameManager* gm = GameManager::instance;
    // A level reload during the intro owns the state from then on.
    if (!gm || gm->gameState != GameState::INNER_CIRCLE_FANNING)
        return;
    gm->gameState = gm->currentStage == 0 ? GameState::READY_FOR_SHOOT : GameState::INGAME;
}
