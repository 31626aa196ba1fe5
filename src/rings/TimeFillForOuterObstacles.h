#pragma once

#include "engine/Component.h"

namespace eng {
class MeshRenderer;
}

// Fills an obstacle slot's material ("_FillAmount") up over a time and empties it again: the
// freeze perfect mode shows with it that the obstacles are harmless for a while. The slots
// share the outer material, so they all show the same fill.
class TimeFillForOuterObstacles : public eng::Component {
  public:
    float fillDuration = 0.0f;
    float remainingFillDuration = 0.0f;
    eng::MeshRenderer* objectRenderer = nullptr;
    bool isFillActive = false;
    double fillStartTime = 0.0;  // game time
    bool transformPropertiesCopied = false;
    float currentFillAmount = 0.0f;
    bool isFillingUp = true;

    // Stops any fill and empties the slot.
    void Reset();
    void StartFill(float fillDuration);
    // Empties over `remainingFillDuration` seconds; the amount written is the time left.
    void startDeFill(float remainingFillDuration);
    void SetFillAmount(float amount);
    void CopyTransformProperties();

  protected:
    void awake() override;
    void onEnable() override;
    void update() override;
};
