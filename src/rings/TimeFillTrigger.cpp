/*
 * On Backspace, empties the part's fill and returns it to a recorded local position and scale.
 * That record is made by the first reset, not at creation, so a part moved before then returns to
 * where that reset found it.
 */
#include "rings/TimeFillTrigger.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

namespace {
const eng::PropertyId kFillAmount("_FillAmount");
}  // namespace

void TimeFillTrigger::update() {
    if (scene().input().backspacePressedThisFrame())
        resetPart();
}

void TimeFillTrigger::resetPart() {
    if (!transformPropertiesCopied) {
        startPos = gameObject()->localPosition();
        startScale = gameObject()->localScale();
        objectRenderer = gameObject()->getComponent<eng::MeshRenderer>();
        transformPropertiesCopied = true;
    }
    // Without a renderer or material only the fill write is skipped; the transform and flags are
    // still put back.
    if (objectRenderer && objectRenderer->material) {
        // A copy of its own, so emptying this part leaves the shared material alone.
        objectRenderer->material = std::make_shared<eng::Material>(*objectRenderer->material);
        objectRenderer->material->setFloat(kFillAmount, 0.0f);
    }
    isFillActive = false;
    currentFillAmount = 0.0f;
    gameObject()->setLocalPosition(startPos);
    gameObject()->setLocalScale(startScale);
}
