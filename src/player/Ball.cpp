#include "player/Ball.h"

#include "core/GameManager.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "player/BallPool.h"
#include "rings/BlockController.h"

void Ball::awake() {
    _transform = gameObject();
}

void Ball::setGolden(const eng::MaterialPtr& /*toBeUsedMaterial*/, bool isRealGolden) {
    ballType = isRealGolden ? BallType::REAL_GOLDEN : BallType::FAKE_GOLDEN;
}

void Ball::setBallSkin() {
    if (GameManager::instance)
        ballColor = GameManager::instance->getBallColor();
    // Each ball is built with its own material, so the colour stays on this ball.
    if (auto* renderer = gameObject()->getComponent<eng::MeshRenderer>()) {
        if (renderer->material)
            renderer->material->color = ballColor;
    }
}

void Ball::MyUpdate() {
    const float t = scene().clock().deltaTime();
    const eng::Vec3 p = _transform->position();
    const eng::Vec3 next = p + eng::Vec3(0.0f, 0.0f, kSpeed * t);
    GameManager* gm = GameManager::instance;
    BlockController* bc = gm ? gm->getCurrentBlockController() : nullptr;
    if (!bc || !bc->explosionPosition)
        return;
    const float r = bc->explosionPosition->position().z;
    if (next.z >= r) {
        // Time from the frame start to the plane; zero or less for a ball placed on or past it.
        lastContactTime = (r - p.z) / kSpeed;
        if (ballType != BallType::FAKE_GOLDEN)
            gm->CheckForCollision(lastContactTime, this, next);
        if (BallPool::instance)
            BallPool::instance->aBallDestroyed(this);
    }
    _transform->setPosition(next);
}
