#pragma once

#include <functional>
#include <vector>

#include "core/GameState.h"
#include "core/LevelRhythm.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "levels/LevelRecords.h"

namespace eng {
class Text;
class ParticleSystem;
}  // namespace eng
class BlockController;
class Blocks;
class Player;
class Ball;
class WarningFlash;
class GlassBreaker;
class MeshFracture;

// The centre of play: game state, the stage objects, the level being played, the run score
// and the frame loop.
class GameManager : public eng::Component {
  public:
    static inline GameManager* instance = nullptr;
    // Raised by the remote settings source once it has stored fresh values.
    static inline bool isValueRetrieved = false;

    static constexpr int kStageObjectCount = 3;
    static constexpr int kEndlessStageObjectCount = 100;
    static constexpr float kStageDistanceFromPlayer = 4.2f;
    // The stored level is read and written within -kMaxLevel..kMaxLevel (another writer's
    // level below 1 keeps its meaning), so the level rhythm and the score (LEVEL per hit)
    // never overflow, whatever the store holds.
    static constexpr int kMaxLevel = 1'000'000;

    eng::Template blockControllPrefab_WithObstacles;
    eng::Text* levelText = nullptr;
    eng::Text* scoreText = nullptr;
    eng::Text* bestScoreText = nullptr;
    eng::Text* gameOverBestScoreText = nullptr;
    eng::Text* gameOverScoreText = nullptr;
    std::vector<BlockController*> blockControllerList;
    eng::Template goldPrefab;
    eng::ParticleSystem* wrongShootParticleSystem = nullptr;
    GlassBreaker* gb = nullptr;
    // Marks the obstacle that ended an attempt (optional).
    WarningFlash* warningFlash = nullptr;
    MeshFracture* fractureEffect = nullptr;
    const LevelBonusMode* levelBonusMode = nullptr;
    const LevelInfo* currentLevelInfo = nullptr;
    int currentStage = 0;
    float spaceBetweenStages = 15.0f;
    Player* player = nullptr;
    std::vector<Ball*> tempBallList;
    std::vector<eng::GameObject*> possibleHitList;
    int bonusLevelInterval = 5;
    int mapliLevelInterval = 4;
    GameState gameState = GameState::MENU;
    int lastDestroyedDiamondCount = 0;
    int bonusMultiplier = 5;
    int lastCompletedBonusLevel = 0;
    std::vector<int> adaptiveList;
    bool ballSwitch = true;

    // What happened in this run, for the run report.
    int levelsCompleted = 0;
    int stagesCompleted = 0;
    int gameOvers = 0;
    int secondChances = 0;

    GameManager();

    int score() const { return score_; }
    void setScore(int value) { score_ = value; }
    // Within -kMaxLevel..kMaxLevel on read and on write.
    int LEVEL() const;
    void setLEVEL(int value);
    // Never below 0 on read and on write.
    int BEST_SCORE() const;
    void setBEST_SCORE(int value);

    void loadingFinnished();
    void startGame();
    void restartLevelClicked();
    void playPreviousLevelButtonClicked();
    void playNextLevelClicked(bool shouldIncrementLevel);
    BlockController* getCurrentBlockController() const;

    bool isInBonusMode() const { return rhythm().isInBonusMode(LEVEL()); }
    bool isInMapMode() const { return rhythm().isInMapMode(LEVEL()); }
    int getBonusExactIndex() const { return rhythm().getBonusExactIndex(LEVEL()); }
    int getInMapModeExactIndex() const { return rhythm().getInMapModeExactIndex(LEVEL()); }
    int getNormalLevelExactIndex() const { return rhythm().getNormalLevelExactIndex(LEVEL()); }
    int getObstacleNormalLevelExactIndex() const;

    // Level loading and the stage-object services.
    void loadLevel(bool isFirstTime);
    // Levels loaded so far (benchmarks tell load frames by it).
    int levelLoads() const { return levelLoads_; }
    const LevelInfo* getCurrentLevelInfo() const { return currentLevelInfo; }
    const BonusStageInfo* getBonusStageInfo() const;
    int getCurrentStageBallCount() const;
    void hideAllCircles();
    void arrangeZScaleOfCyclinders(float zScale);
    void doGenerationForEndlessSystem();
    void refreshAllMaterials();

    // Shot resolution and scoring.
    void CheckForCollision(float dt, Ball* ball, const eng::Vec3& pos);
    void incrementScore(Blocks* blocks, Ball* ball, float yPos);
    void CreateFakeBallForGoForward(const eng::Vec3& position);
    eng::Color getBallColor();
    eng::MaterialPtr getBallMaterial();
    int getNumberOfPerfectBall() const;

    // Stage completion, bonus completion and game over.
    void stageCompleted();
    void doFanning();
    void showLevelCompleted();
    void bonusLevelCompleted(int destroyedDiamondCount);
    void gameOver(Blocks* b, Ball* ball);
    void secondChanceUsed();

  protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    LevelRhythm rhythm() const { return {bonusLevelInterval, mapliLevelInterval}; }
    eng::Sequence remoteValueCheck();
    void initGame();
    void doCameraRotationAnimation(float wait);
    void CheckForAdaptive();
    void addStageObject(bool withGolds);
    void placeStage(int index, float baseZ);
    void updateLabels();
    void buildEndlessLevel();
    void delayedGameOver();
    void showFailureMoment(Blocks* b);
    void celebrateLevel();
    eng::Sequence manualReset();
    void stopRings(bool obstacle, bool bonus);
    void returnFlyingBalls();

    int score_ = 0;
    int levelLoads_ = 0;
    LevelInfo endlessLevelInfo_;
    // The obstacle slot a failing ball met, from shot resolution to the failure steps.
    eng::GameObject* hitObstacle_ = nullptr;
};
