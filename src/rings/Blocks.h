#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

class BlockController;
class Ball;

// One ring of a stage. Its motion, hits and fanning come with the play loop.
class Blocks : public eng::Component {
  public:
    BlockController* blockController = nullptr;
    bool canRotate = false;
    float speed = 0.0f;
    // placeholder: built with Stage assembly
    int destroyedDiamondCount = 0;

    void MyUpdate();
    void StopRotation() { canRotate = false; }
    void continueRotation() { canRotate = true; }
    // placeholder: built with part hits
    int remainingLife = 0;
    void aPartIsDestroyed(Ball* ball, float yPos, eng::GameObject* hit, bool shouldGiveGold);
};
