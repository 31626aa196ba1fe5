#pragma once

#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Scheduler.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng
class UiAnimation;

// Every screen panel of play: start, in-play HUD, level completed, game over with and without
// the second-chance offer, bonus result and the shop. It writes the level captions, drives the
// stage indicators and the bonus bar, and runs the short timed steps between panels.
class UiManager : public eng::Component {
  public:
    static constexpr float kLevelCompletedSeconds = 1.35f;
    static constexpr float kGameOverWithoutOfferSeconds = 1.5f;
    static constexpr float kSecondChanceSeconds = 5.0f;
    static constexpr float kMarketSlideSeconds = 0.75f;
    static constexpr float kShineDegreesPerSecond = 20.0f;
    static constexpr float kBonusFillSeconds = 0.6f;
    static constexpr float kBonusFillPerSecond = 0.416f;
    static constexpr float kBonus3FillFactor = 1.3333334f;

    eng::GameObject* startPanel = nullptr;
    eng::GameObject* gamePanel = nullptr;
    eng::GameObject* levelCompletedPanel = nullptr;
    eng::GameObject* gameOverPanel = nullptr;
    eng::Text* levelTxtOnStartPanel = nullptr;
    eng::Text* bestScoreTxtOnCompetedPanel = nullptr;
    eng::Text* levelTxtOnCompetedPanel = nullptr;
    eng::Text* secondModeBallCountText = nullptr;
    eng::GameObject* marketPanelBg = nullptr;
    eng::GameObject* marketPanelInner = nullptr;
    eng::GameObject* marketBtnGO = nullptr;
    eng::Button* charButton = nullptr;
    eng::Button* roadsButton = nullptr;
    std::string buttonActiveSprite;
    std::string buttonInactiveSprite;
    eng::GameObject* charGridPanel = nullptr;
    eng::GameObject* roadGridPanel = nullptr;
    UiAnimation* bonusTextAnimation = nullptr;
    static inline UiManager* instance = nullptr;
    eng::GameObject* levelBarStartPanel = nullptr;
    eng::GameObject* levelBarGamePanel = nullptr;
    eng::GameObject* rotatingShine = nullptr;
    eng::Image* bonusLevelBG = nullptr;
    eng::Image* bonusLevelFillFg = nullptr;
    std::string bonus5BG;
    std::string bonus5Fill;
    std::string bonus3BG;
    std::string bonus3Fill;
    eng::GameObject* secondChanceContainer = nullptr;
    eng::Image* secondChanceTimerImage = nullptr;
    eng::Text* secondChanceTimerText = nullptr;
    // The failed stage's progress on the game-over panel (optional).
    eng::Image* gameOverProgressFill = nullptr;
    eng::Text* gameOverProgressText = nullptr;
    eng::GameObject* bonusLevelPanel = nullptr;
    eng::Text* bonusEarnedGoldCountText = nullptr;
    eng::Button* rePlayBonusButton = nullptr;
    eng::Color notActiveStageColor{1.0f, 1.0f, 1.0f, 0.35f};
    eng::Color activeStageColor{1.0f, 0.62f, 0.2f, 1.0f};
    eng::Image* stage_1_image = nullptr;
    eng::Image* stage_2_image = nullptr;
    eng::Image* stage_2_lineImage = nullptr;
    eng::Image* stage_3_image = nullptr;
    eng::Image* stage_3_lineImage = nullptr;
    eng::Image* gameOver_stage_1_image = nullptr;
    eng::Image* gameOver_stage_2_image = nullptr;
    eng::Image* gameOver_stage_3_image = nullptr;
    eng::Image* gameOver_stage_2_lineImage = nullptr;
    eng::Image* gameOver_stage_3_lineImage = nullptr;
    eng::Text* gameOverLevelText = nullptr;
    eng::GameObject* gameOverWithoutSecondChancePanel = nullptr;
    eng::Text* gameOverWithoutSecondChanceBestScoreText = nullptr;
    eng::Text* gameOverWithoutSecondChanceLastScoreText = nullptr;

    // The start panel's own copy of the stage indicator (stage 1, 2, line 2, 3, line 3), painted
    // with the level bars; any entry may be left unset.
    std::array<eng::Image*, 5> startBarStageImages{};
    // The button that opens the tuning panel; hidden when the scene has none.
    eng::GameObject* settingsCanvasButtonGO = nullptr;

    // What the flow last asked for, for tests and the run report.
    bool gamePanelShown = false;
    bool levelBarsShown = false;
    int stageIndex = 0;
    int stageCount = 0;
    int bonusReplays = 0;  // bonus levels replayed after a watched video

    // Called by the game flow.
    void showGamePanel();
    void updateLevelText();
    void updateGameOverLevelText();
    void showOrHideLevelBars(bool state);
    void setCurrentStage(int stage, int maxStageCount);
    void ShowLevelCompletedPanel(bool open);
    void ShowOrHideGameOverPanelWithSecondChance(bool open);
    void showGameOverWithoutSecondChancePanel();
    void showBonusLevelCompleted();
    void startBonusTextAnimation();
    void hideBonusTextAnimation();
    bool isAnyPanelActive() const;
    void updateRemainingBallCount(int value);
    // How far the failed stage got, shown on the game-over panel: `broken` of `total` parts,
    // as a bar and a percentage.
    void setGameOverProgress(int broken, int total);
    void stopTimer();

    // Button handlers.
    void skipClicked();
    void secondChanceClicked();
    void secondChanceAdCompleted();
    void playBonusLevelAgainClicked();
    void continueAfterBonusLevelClicked();
    void showMarketPanel();
    void hideMarketPanel();
    void charButtonClicked();
    void roadsButtonClicked();
    void tryToShowSettingsCanvas();

    // The second-chance countdown, started when the offer is shown.
    bool isSecondChanceTimerRunning() const;
    float remainingTime() const { return remainingTime_; }
    float hiddenMarketInnerY() const { return marketPannerInnerLocalPosY; }

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    struct StageMarks {
        eng::Image* stage1;
        eng::Image* stage2;
        eng::Image* line2;
        eng::Image* stage3;
        eng::Image* line3;
    };

    void paintStages(const StageMarks& marks, int stage, int maxStageCount) const;
    void setGameOverPanelStage(int stage, int maxStageCount);
    void setBonusBar(int level);
    eng::Sequence startFillingBonusLevelImage();
    eng::Sequence secondChanceTimer();
    void delaylyCloseSuccesfullPanel();
    void delaylyCloseGameoverWithoutSecondChancePanel();
    void slideMarketInner(float toY, bool hideWhenDone);
    void replayBonusLevelRewarded();
    bool tuningHidesUi() const;

    float marketPannerInnerLocalPosY = 0.0f;
    float remainingTime_ = 0.0f;
    int lastStepFrame_ = -1;
};
