/*
 * Runs two sequences side by side: one changes the captions and decides when loading ends, the
 * other walks through the circles. They share isLoadingFinished, which either can set and which
 * ends the circle loop. When the captions are through and holdWhile lets go, the game is told
 * first and the fade then removes the whole object.
 */
#include "ui/LoadingPanel.h"

#include "core/GameManager.h"
#include "engine/Scene.h"
#include "engine/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void LoadingPanel::start() {
    scene().scheduler().startSequence(this, "loadingSequence", loadingSequence());
}

eng::Sequence LoadingPanel::loadingSequence() {
    scene().scheduler().startSequence(this, "circleAnimation", circleAnimation());
    if (loadingText)
        loadingText->text = "加载中.";
    co_await eng::seconds(1.0f);
    if (loadingText)
        loadingText->text = "加载中..";
    co_await eng::seconds(1.0f);
    if (loadingText)
        loadingText->text = "加载中...";
    co_await eng::seconds(0.5f);
    // Asked again each frame with no time limit, so the screen stays for as long as holdWhile
    // returns true.
    while (holdWhile && holdWhile())
        co_await eng::nextFrame();
    if (loadingBlock)
        loadingBlock->setActive(false);
    isLoadingFinished = true;
    if (loadingPanelAnimationAllContainer)
        loadingPanelAnimationAllContainer->setActive(false);
    if (GameManager::instance)
        GameManager::instance->loadingFinnished();
    fadeOut();
}

void LoadingPanel::fadeOut() {
    auto& tweens = scene().tweens();
    if (bgColor)
        tweens.fade(bgColor, 0.0f, kFadeSeconds);
    // The object's removal hangs on the caption's fade; with no caption there is nothing to wait
    // for, so it goes at once.
    if (!loadingText) {
        scene().destroy(gameObject());
        return;
    }
    tweens.fade(loadingText, 0.0f, kFadeSeconds).onComplete([this] {
        scene().destroy(gameObject());
    });
}

eng::Sequence LoadingPanel::circleAnimation() {
    if (loadingPanelAnimationAllContainer)
        loadingPanelAnimationAllContainer->setActive(true);
    while (!isLoadingFinished) {
        co_await eng::seconds(kCircleStepSeconds);
        circleStep();
    }
}

// Moves the walk on by one circle: the current one goes dark, the next appears tilted by 30
// degrees and settles to 0. The last circle ends the walk, so six circles take 6 x 0.4167 = 2.5 s,
// as long as the captions' 1 + 1 + 0.5.
void LoadingPanel::circleStep() {
    const int n = static_cast<int>(circleList.size());
    if (n == 0) {
        isLoadingFinished = true;
        return;
    }
    const int i = circleIndex;
    circleList[static_cast<std::size_t>(i % n)]->setEnabled(false);
    if (i == n - 1) {
        isLoadingFinished = true;
        circleIndex = 0;
        return;
    }
    circleIndex = i + 1;
    eng::Image* circle = circleList[static_cast<std::size_t>(circleIndex % n)];
    circle->gameObject()->setLocalEulerAngles({0.0f, 0.0f, 30.0f});
    scene().tweens().localRotate(circle->gameObject(), eng::Vec3(0.0f), kCircleSettleSeconds);
    circle->setEnabled(true);
}
