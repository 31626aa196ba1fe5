#pragma once

#include <memory>

// Verdict of an adaptive evaluation.
enum class AdaptiveStatus : int { None = 0, Increase = 1, Decrease = 2 };

// Counts failures and judges level successes for the adaptive ladder. Holds no state of its
// own: every property reads or writes the store at once.
class AdaptiveLevels {
  public:
    static constexpr int kLadderSize = 7;
    static constexpr int kTopRung = kLadderSize - 1;

    static AdaptiveLevels& Instance();

    // Stored rung, as stored (another writer may have put anything there).
    int CurrentAdaptiveIndex() const;
    // Writes clamp to the ladder.
    void setCurrentAdaptiveIndex(int value);
    // Stored rung clamped to the ladder; use this to index it.
    int CurrentAdaptiveIndexForLadder() const;

    // Counts a failure at the raw level number.
    void GameOver(int level);
    // Judges the completion of the given 1-based non-bonus level.
    AdaptiveStatus LevelSuccess(int level);

    // The rung a verdict moves to from `rung`, kept on the ladder.
    static int applyVerdict(AdaptiveStatus status, int rung);
    static int clampRung(int rung);

  private:
    AdaptiveLevels() = default;

    int GameOverCount() const;
    void setGameOverCount(int value);
    int LastAdaptiveLevel() const;
    void setLastAdaptiveLevel(int value);

    static std::unique_ptr<AdaptiveLevels> instance;
};
