#include "rings/TimeFillForOuterObstacles.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

namespace {

const eng::PropertyId kFillAmount("_FillAmount");

// Frame times summed in floating point miss an exact total by a hair; a fill that is this
// close to its end has ended.
constexpr double kTimeTolerance = 1e-5;

}  // namespace

void TimeFillForOuterObstacles::awake() {
    Reset();
}

void TimeFillForOuterObstacles::onEnable() {
    Reset();
}

void TimeFillForOuterObstacles::CopyTransformProperties() {
    if (transformPropertiesCopied)
        return;
    objectRenderer = gameObject()->getComponent<eng::MeshRenderer>();
    transformPropertiesCopied = true;
}

void TimeFillForOuterObstacles::SetFillAmount(float amount) {
    currentFillAmount = amount;
    // A slot without a renderer yet keeps looking at every write.
    if (!objectRenderer)
        objectRenderer = gameObject()->getComponent<eng::MeshRenderer>();
    if (objectRenderer && objectRenderer->material)
        objectRenderer->material->setFloat(kFillAmount, amount);
}

void TimeFillForOuterObstacles::Reset() {
    CopyTransformProperties();
    isFillActive = false;
    remainingFillDuration = 0.0f;
    SetFillAmount(0.0f);
}

void TimeFillForOuterObstacles::StartFill(float duration) {
    fillDuration = duration;
    isFillActive = true;
    isFillingUp = true;
    fillStartTime = scene().clock().time();
    SetFillAmount(0.0f);
}

void TimeFillForOuterObstacles::startDeFill(float remaining) {
    remainingFillDuration = remaining;
    isFillActive = true;
    isFillingUp = false;
}

void TimeFillForOuterObstacles::update() {
    if (!isFillActive)
        return;
    if (isFillingUp) {
        const double elapsed = scene().clock().time() - fillStartTime;
        // A zero or negative length fills at once rather than dividing by zero.
        float amount = 1.0f;
        if (elapsed + kTimeTolerance < static_cast<double>(fillDuration))
            amount =
                std::min(static_cast<float>(elapsed / static_cast<double>(fillDuration)), 1.0f);
        SetFillAmount(amount);
        if (amount == 1.0f)
            isFillActive = false;
        return;
    }
    remainingFillDuration -= scene().clock().deltaTime();
    if (static_cast<double>(remainingFillDuration) <= kTimeTolerance) {
        remainingFillDuration = 0.0f;
        SetFillAmount(0.0f);
        isFillActive = false;
        return;
    }
    SetFillAmount(remainingFillDuration);
}
