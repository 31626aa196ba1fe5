#pragma once

#include "engine/Component.h"

class BlockController;

// One ring of a stage. Its motion, hits and fanning come with the play loop.
class Blocks : public eng::Component {
  public:
    BlockController* blockController = nullptr;
    bool canRotate = false;
    float speed = 0.0f;
    int remainingLife = 0;  // placeholder: built with stage assembly

    void MyUpdate();
    void StopRotation() { canRotate = false; }
    void continueRotation() { canRotate = true; }
};
