#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Scene.h"

class PBall;

// Owns the bouncing echo balls: pre-made from the template of the selected character's
// projectile kind, handed out active and taken back when they vanish.
class PBallPool : public eng::Component {
  public:
    static inline PBallPool* instance = nullptr;
    static inline const eng::Vec3 kParkedPosition{9999.0f, 9999.0f, 0.0f};
    static constexpr int kMaxReturnsPerCall = 99;

    int MAX_NUMBER_OF_BALL = 36;
    eng::Template ballPrefab;
    std::vector<PBall*> inactiveBallList;
    std::vector<PBall*> activeBallList;
    std::vector<eng::Template> ballPrefabs;

    PBall* getABall();
    void aBallDestroyed(PBall* b);
    void deActiveAllBalls();
    // Throws std::out_of_range for an index outside ballPrefabs and leaves the pool as it is.
    void ChangeSelectedSkin(int index);
    void RemoveOldBalls();
    void SetupPool();

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    PBall* makeBall();
};
