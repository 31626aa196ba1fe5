#include "player/Player.h"

void Player::awake() {
    instance = this;
}

void Player::onDestroy() {
    if (instance == this)
        instance = nullptr;
}

void Player::resetData() {
    isMovingOverCyclinder = false;
}

void Player::setPositionToBase() {
    gameObject()->setPosition(basePosition);
}

void Player::MyUpdate() {}

// placeholder: built with player controller and shooting
void Player::doAutomaticalShooting(float) {}
