#pragma once

#include <memory>
#include <vector>

// Authored level records. They carry no behaviour; every user reads the fields directly.

// Slots of each ring, 10 degrees apart: slot i sits at local angle 10 * i.
inline constexpr int kInnerSlotCount = 36;
inline constexpr int kOuterSlotCount = 36;
inline constexpr int kBonusSlotCount = 36;
inline constexpr float kDegreesPerSlot = 10.0f;
// The game manager owns three stage objects, so no level may have more stages.
inline constexpr int kMaxStagesPerLevel = 3;

// Which stage list (or mix of lists) a generated stage is drawn from.
enum class StageHardness : int { A = 0, B = 1, C = 2, AB = 3, AC = 4, BC = 5, ABC = 6 };

// Rotation pattern of a turning ring.
enum class MovementType : int {
    FULL_ROTATE_WITHOUT_STOP = 0,
    SLOW_DOWN_CONTINUE_ROTATE_AT_180 = 1,
    SLOW_DOWN_CONTINUE_ROTATE_AT_360 = 2,
    SLOW_DOWN_RETURN_BACK_AT_180 = 3,
    SLOW_DOWN_RETURN_BACK_AT_360 = 4,
    ROTATE_90_PLUS_180 = 5,
    ROTATE_270_MINUS_90 = 6,
};
inline constexpr int kMovementTypeCount = 7;

// One normal or map stage.
struct StageInfo {
    std::vector<int> innerCircle_blockToBeClosedIndexes;
    std::vector<int> outerCircle_blockToBeOpenedIndexes;
    float innerCircleSpeed = 0.0f;
    float outerCircleSpeed = 0.0f;
    MovementType innerCircleMovementType = MovementType::FULL_ROTATE_WITHOUT_STOP;
    MovementType outerCircleMovementType = MovementType::FULL_ROTATE_WITHOUT_STOP;
    int stageBallCount = 0;
};

// Stage records are shared between the stage lists and every level drawn from them.
using StageInfoPtr = std::shared_ptr<const StageInfo>;

// One level: 1 to kMaxStagesPerLevel stages.
struct LevelInfo {
    std::vector<StageInfoPtr> stages;
};

// A sequence of levels played in order by level number.
struct LevelSystem {
    std::vector<LevelInfo> levelList;
};

// One bonus stage.
struct BonusStageInfo {
    std::vector<int> diamondIndexes;
    int ballCount = 0;
    int movementSpeed = 0;
    MovementType movementType = MovementType::FULL_ROTATE_WITHOUT_STOP;
};

// Authored list of stages (easy, medium, hard, old).
struct CustomStages {
    std::vector<StageInfoPtr> stages;
};

// Authored bonus stages; every bonus level plays levels[0].
struct LevelBonusMode {
    std::vector<BonusStageInfo> levels;
};
