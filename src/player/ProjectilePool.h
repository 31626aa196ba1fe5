#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Scene.h"

// What the two ball pools share: an idle list and an in-use list, pre-made from the template
// of the selected projectile kind and recycled, so steady play makes no objects. `BallT` is
// the component every pooled object carries.
template <class BallT>
class ProjectilePool : public eng::Component {
  public:
    static inline const eng::Vec3 kParkedPosition{9999.0f, 9999.0f, 0.0f};
    // Most balls one call of deActiveAllBalls gives back.
    static constexpr int kMaxReturnsPerCall = 99;

    int MAX_NUMBER_OF_BALL;
    eng::Template ballPrefab;
    std::vector<BallT*> inactiveBallList;
    std::vector<BallT*> activeBallList;
    std::vector<eng::Template> ballPrefabs;

    // The oldest idle ball, or a new one when none is idle.
    BallT* getABall();
    void aBallDestroyed(BallT* b);
    void deActiveAllBalls();

    // Throws std::out_of_range for an index outside ballPrefabs and leaves the pool as it is.
    void ChangeSelectedSkin(int index);
    void RemoveOldBalls();
    void SetupPool();

  protected:
    ProjectilePool(int count, const char* poolName)
        : MAX_NUMBER_OF_BALL(count), poolName_(poolName) {
        inactiveBallList.reserve(64);
        activeBallList.reserve(64);
    }

    // A new ball, parked and inactive.
    virtual void onMade(BallT* /*b*/) {}
    // A ball just handed out.
    virtual void onTaken(BallT* /*b*/) {}

  private:
    BallT* makeBall();

    const char* poolName_;
};
