#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Scheduler.h"
#include "engine/TweenSequence.h"
#include "levels/LevelRecords.h"

class BlockController;
class Ball;

// Where a ring sits inside its stage object in one kind of level.
struct BlockStartTransformInfo {
    eng::Vec3 startLocalPos{0.0f, 0.0f, 0.0f};
    eng::Vec3 startLocalScale{1.0f, 1.0f, 1.0f};
};

// One ring of a stage: the glass inner ring, the obstacle ring or the bonus ring. Its parts are
// its child objects in child order. It turns in a rotation pattern (obstacle and bonus rings),
// takes hits (inner and bonus rings) and builds itself part by part in the fanning intro.
class Blocks : public eng::Component {
  public:
    static constexpr int kExaminedChildren = 36;

    BlockController* blockController = nullptr;
    eng::GameObject* _transform = nullptr;
    bool canRotate = false;
    float speed = 0.0f;
    MovementType movementType = MovementType::FULL_ROTATE_WITHOUT_STOP;
    float toTurnDegree = 0.0f;
    float speedValue = 0.0f;
    StageInfoPtr stageInfo;
    std::optional<BonusStageInfo> bonusStageInfo;
    BlockStartTransformInfo startTransformInfoForNormalLevel;
    BlockStartTransformInfo startTransformInfoForMapLevel;
    eng::TweenSequence mySequence;
    int remainingLife = 0;
    int partCount = 0;
    int destroyedDiamondCount = 0;
    bool isCw = false;
    float FANNING_ONE_PART_COMPLETE_SECONDS = 1.0f / 48.0f;
    float BONUS_FANNING_ONE_PART_COMPLETE_SECONDS = 1.0f / 24.0f;
    float scale_up_seconds = 0.35f;
    float scale_down_seconds = 0.1f;
    // Height scale every part of a growing intro ends with.
    float finalYScaleToUse = 1.0f;

    // Assembly
    void SetTransformPositionAndScaleAfterInstantiate(bool isMapLevel,
                                                      BlockController* _blockController);
    void setStangeInfo(StageInfoPtr stageInfo);
    void setBonusStageInfo(const BonusStageInfo& bonusStageInfo);

    // Motion
    void StartRotation(float speed, MovementType movementType, float toTurnDegree);
    void MyUpdate();
    void StopRotation() { canRotate = false; }
    void continueRotation() { canRotate = true; }
    void setCw(bool state) { isCw = state; }

    // Hits and the intro
    void aPartIsDestroyed(Ball* b, float yPos, eng::GameObject* hitObject, bool shouldGiveGold);
    // The intro: every part but the broken-piece holders is switched off, then the open ones
    // are shown one by one.
    void startFanning();
    // Switches off every part but the broken-piece holders, as the intro does first. A ring
    // about to be switched on for its intro does it first, so its parts are not switched on
    // with it and straight off again (each switch walks all the part holds).
    void hidePartsForIntro();
    // Stops a running intro; its parts stay as they are.
    void stopFanning();
    bool isFanning() const { return fanning_; }

    // A holder of broken pieces among the children, not a part.
    static bool isBrokenPartsHolder(const eng::GameObject* child);
    // Parts among the first 36 children that the stage record leaves open, in child order.
    // The list is reused from call to call, so a hit allocates nothing.
    const std::vector<int>& openPartIndexes() const;
    bool isClosed(int index) const;
    // Whole-degree world Euler z that puts `part` on the line of fire.
    float angleFacing(const eng::GameObject* part) const;

  protected:
    void awake() override;

  private:
    // Shows the parts of walk_ one by one.
    eng::Sequence startFanningThread();
    void fanningEnded();
    void hitInnerPart();
    void hitBonusPart(eng::GameObject* hitObject, bool shouldGiveGold);
    void bonusCompleted();

    bool fanning_ = false;
    mutable std::vector<int> open_;
    std::vector<int> walk_;                      // the parts the intro shows, in order
    eng::GameObject* lastFannedPart_ = nullptr;  // its last part, in the growing intro
    // The growing intro tweened parts since the intro was last stopped. Only it tweens them, so
    // stopping an intro that made none kills nothing part by part.
    bool partsTweened_ = false;
    std::vector<int> spareDiamonds_;  // room for a bonus stage's diamond list
};
