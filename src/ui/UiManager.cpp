/*
 * Switches the game's panels and fills in their captions, bars and timers. Results are shown here
 * and then handed back to GameManager, either by a button or by a scheduled close, to load the
 * next level or restart. Delayed calls and sequences are registered under fixed names, so showing
 * a panel again can cancel the earlier run before a new one starts. Panel references may be null,
 * and the helpers below skip those. Ad rewards come back through callbacks that look up
 * UiManager::instance afresh.
 */
#include "ui/UiManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/GameManager.h"
#include "core/Values.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "host/AdManager.h"
#include "host/SendMsgAndroidUtil.h"
#include "tuning/SettingsManager.h"
#include "ui/BonusParticleAnimator.h"
#include "ui/PausePanel.h"
#include "ui/RateUsManager.h"
#include "ui/UiAnimation.h"

namespace {

// Names under which the scheduler keeps the delayed calls and sequences. Starting, cancelling and
// asking whether one runs must use the same name, or an old run would go unnoticed.
constexpr const char* kCloseLevelCompletedCall = "delaylyCloseSuccesfullPanel";
constexpr const char* kCloseGameOverWithoutOfferCall =
    "delaylyCloseGameoverWithoutSecondChancePanel";
constexpr const char* kTimerSequence = "secondChanceTimer";
constexpr const char* kFillSequence = "startFillingBonusLevelImage";

void setActive(eng::GameObject* o, bool active) {
    if (o)
        o->setActive(active);
}

bool activeInScene(const eng::GameObject* o) {
    return o && o->activeInHierarchy();
}

void setText(eng::Text* t, const std::string& s) {
    if (t)
        t->text = s;
}

void setColor(eng::Image* img, const eng::Color& c) {
    if (img)
        img->color = c;
}

// Without a GameManager the stored level is used, or 1 if there is none. The lower bound is
// -kMaxLevel, so a negative level passes through.
int currentLevel() {
    if (GameManager::instance)
        return GameManager::instance->LEVEL();
    return std::clamp(eng::Store::shared().getInt("LEVEL", 1), -GameManager::kMaxLevel,
                      GameManager::kMaxLevel);
}

int bestScore() {
    if (GameManager::instance)
        return GameManager::instance->BEST_SCORE();
    return std::max(eng::Store::shared().getInt("BEST_SCORE", 0), 0);
}

// "1234567" -> "1,234,567"; whole numbers only.
std::string grouped(int value) {
    // Widened before taking the absolute value, because the smallest int has no positive
    // counterpart in int.
    const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 has n
        // = 7, so at i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[static_cast<std::size_t>(i)];
    }
    return value < 0 ? "-" + out : out;
}

// Prefers the anchored position when the object has a RectTransform. setLocalY makes the same
// choice, so a slide writes the same value it started from.
float localY(const eng::GameObject* o) {
    if (const auto* rt = o->getComponent<eng::RectTransform>())
        return rt->anchoredPosition.y;
    return o->localPosition().y;
}

void setLocalY(eng::GameObject* o, float y) {
    if (auto* rt = o->getComponent<eng::RectTransform>()) {
        rt->anchoredPosition.y = y;
        return;
    }
    eng::Vec3 p = o->localPosition();
    p.y = y;
    o->setLocalPosition(p);
}

SendMsgAndroidUtil* host() {
    return SendMsgAndroidUtil::Instance();
}

}  // namespace

void UiManager::awake() {
    instance = this;
}

void UiManager::onDestroy() {
    // The delayed calls and the shop slide's completion capture this, so they have to go before
    // the component does.
    scene().scheduler().forget(this);
    if (marketPanelInner)
        scene().tweens().kill(marketPanelInner);
    if (instance == this)
        instance = nullptr;
}

void UiManager::start() {
    setActive(startPanel, true);
    setActive(gamePanel, false);
    setActive(marketPanelBg, false);
    setActive(marketPanelInner, false);
    updateLevelText();
    // Read before any slide has moved the panel, since hideMarketPanel uses this height as the
    // closed position.
    if (marketPanelInner)
        marketPannerInnerLocalPosY = localY(marketPanelInner);
    // The button opens the settings through tryToShowSettingsCanvas, which does nothing without a
    // SettingsManager.
    if (!SettingsManager::instance)
        setActive(settingsCanvasButtonGO, false);
}

void UiManager::update() {
    if (!rotatingShine || !activeInScene(bonusLevelPanel))
        return;
    // The turn is scaled by the frame's time, which keeps the speed independent of the frame rate,
    // and is added to the current rotation, so the shine goes on from where it stood when the
    // panel was last hidden.
    const float degrees = scene().clock().deltaTime() * kShineDegreesPerSecond;
    rotatingShine->setLocalRotation(
        rotatingShine->localRotation() *
        glm::angleAxis(glm::radians(degrees), eng::Vec3(0.0f, 0.0f, -1.0f)));
}

// With no SettingsManager the answer is false, so the UI shows by default.
bool UiManager::tuningHidesUi() const {
    return SettingsManager::instance && !SettingsManager::instance->toggleForDisplayUI.isOn;
}

// --- captions and indicators -------------------------------------------------------------

void UiManager::showGamePanel() {
    // Records that the game panel was asked for, not that it can be seen: it stays true when the
    // tuning switch hides the panel just below.
    gamePanelShown = true;
    setActive(startPanel, false);
    setActive(gamePanel, true);
    if (tuningHidesUi())
        setActive(gamePanel, false);
}

void UiManager::updateLevelText() {
    setText(levelTxtOnStartPanel, "关卡 " + std::to_string(currentLevel()));
}

void UiManager::updateGameOverLevelText() {
    setText(gameOverLevelText, "关卡" + std::to_string(currentLevel()));
}

void UiManager::showOrHideLevelBars(bool state) {
    levelBarsShown = state;
    // The tuning switch affects just the start panel's bar here; the game panel's bar follows
    // state alone.
    setActive(levelBarStartPanel, state && !tuningHidesUi());
    setActive(levelBarGamePanel, state);
}

// Paints from scratch: all five images first take the inactive colour, so going back to a lower
// stage leaves nothing lit. The stage counts from 0, so stage 1 lights the first two marks and
// both lines, while -1 lights nothing. Null images are skipped.
void UiManager::paintStages(const StageMarks& m, int stage, int maxStageCount) const {
    for (eng::Image* img : {m.stage1, m.stage2, m.stage3, m.line2, m.line3})
        setColor(img, notActiveStageColor);
    if (m.stage3)
        m.stage3->gameObject()->setActive(maxStageCount == 3);
    // The lit line leads to the stage being played.
    if (stage >= 0) {
        setColor(m.stage1, activeStageColor);
        setColor(m.line2, activeStageColor);
    }
    if (stage >= 1) {
        setColor(m.stage2, activeStageColor);
        setColor(m.line3, activeStageColor);
    }
    if (stage >= 2)
        setColor(m.stage3, activeStageColor);
}

// Paints the bars of the game, start and game over panels together, so whichever of them is shown
// next already has the right stage.
void UiManager::setCurrentStage(int stage, int maxStageCount) {
    stageIndex = stage;
    stageCount = maxStageCount;
    paintStages({stage_1_image, stage_2_image, stage_2_lineImage, stage_3_image, stage_3_lineImage},
                stage, maxStageCount);
    // The array must hold its images in the same order as the list above: stage 1, stage 2, line
    // to 2, stage 3, line to 3.
    const auto& s = startBarStageImages;
    paintStages({s[0], s[1], s[2], s[3], s[4]}, stage, maxStageCount);
    setGameOverPanelStage(stage, maxStageCount);
}

void UiManager::setGameOverPanelStage(int stage, int maxStageCount) {
    paintStages({gameOver_stage_1_image, gameOver_stage_2_image, gameOver_stage_2_lineImage,
                 gameOver_stage_3_image, gameOver_stage_3_lineImage},
                stage, maxStageCount);
}

void UiManager::updateRemainingBallCount(int value) {
    setText(secondModeBallCountText, "x " + std::to_string(value));
}

void UiManager::startBonusTextAnimation() {
    if (!bonusTextAnimation)
        return;
    // Hiding the object disables its UiAnimation, which stops the clip, so each showing has to
    // activate the object and then play from the beginning.
    bonusTextAnimation->gameObject()->setActive(true);
    bonusTextAnimation->Play();
}

void UiManager::hideBonusTextAnimation() {
    if (bonusTextAnimation)
        bonusTextAnimation->gameObject()->setActive(false);
}

bool UiManager::isAnyPanelActive() const {
    if (activeInScene(levelCompletedPanel))
        return true;
    if (activeInScene(gameOverPanel))
        return true;
    if (activeInScene(gameOverWithoutSecondChancePanel))
        return true;
    // The shop is judged by its background, which goes as soon as closing begins, so the inner
    // panel's slide out no longer counts as an open panel.
    if (activeInScene(marketPanelBg))
        return true;
    if (PausePanel::instance && PausePanel::instance->isPaused())
        return true;
    return RateUsManager::instance && RateUsManager::instance->isInShow;
}

// --- level completed -----------------------------------------------------------------------

void UiManager::ShowLevelCompletedPanel(bool open) {
    eng::Scheduler& scheduler = scene().scheduler();
    if (!open) {
        // A close from elsewhere (a restart) must not let the pending close load a level later.
        scheduler.cancelInvoke(this, kCloseLevelCompletedCall);
        setActive(levelCompletedPanel, false);
        setActive(gamePanel, false);
        setActive(startPanel, true);
        return;
    }
    if (SendMsgAndroidUtil* h = host())
        h->ClickOpenUIBtn("ShowLevelCompleted_Panel", true);
    setActive(levelCompletedPanel, true);
    setActive(gamePanel, false);
    setText(bestScoreTxtOnCompetedPanel, std::to_string(bestScore()));
    const int level = currentLevel();
    setText(levelTxtOnCompetedPanel, std::to_string(level));
    // Puts the bar at the level's starting share. This has to come before the fill sequence, which
    // adds to whatever fillAmount holds.
    setBonusBar(level);
    // A fill still under way from an earlier opening would add to the same bar, so it is stopped
    // first.
    scheduler.stopSequence(this, kFillSequence);
    scheduler.startSequence(this, kFillSequence, startFillingBonusLevelImage());
    // Opening twice must still load only one next level.
    scheduler.cancelInvoke(this, kCloseLevelCompletedCall);
    scheduler.invoke(this, kCloseLevelCompletedCall, kLevelCompletedSeconds,
                     [this] { delaylyCloseSuccesfullPanel(); });
}

// Picks the bar's starting share from the level's place in a cycle of four levels, or of five when
// Bonus3ActiveStatus is false. The sprites change only in the cycle of four, which also returns
// before the particle animation.
void UiManager::setBonusBar(int level) {
    if (Values::Bonus3ActiveStatus()) {
        if (bonusLevelBG)
            bonusLevelBG->sprite = bonus3BG;
        if (bonusLevelFillFg) {
            bonusLevelFillFg->sprite = bonus3Fill;
            // Level 6 leaves 2 and starts at one third; level 7 leaves 3 and starts at two thirds.
            // A remainder of 0, or a negative one from a negative level, keeps the fill as it was.
            switch (level % 4) {
                case 1:
                    bonusLevelFillFg->fillAmount = 0.0f;
                    break;
                case 2:
                    bonusLevelFillFg->fillAmount = 0.33333334f;
                    break;
                case 3:
                    bonusLevelFillFg->fillAmount = 0.6666667f;
                    break;
                default:
                    break;
            }
        }
        return;
    }
    if (bonusLevelFillFg) {
        // Here the steps are quarters: level 8 leaves 3 and starts at 0.5. Remainder 0 and
        // negative ones again change nothing.
        switch (level % 5) {
            case 1:
                bonusLevelFillFg->fillAmount = 0.0f;
                break;
            case 2:
                bonusLevelFillFg->fillAmount = 0.25f;
                break;
            case 3:
                bonusLevelFillFg->fillAmount = 0.5f;
                break;
            case 4:
                bonusLevelFillFg->fillAmount = 0.75f;
                break;
            default:
                break;
        }
    }
    if (BonusParticleAnimator::instance)
        BonusParticleAnimator::instance->animate();
}

// Sequences here take one step per frame: a wait for the end of the frame that began in the
// frame's updates would otherwise resume within that same frame and count its time twice.
eng::Sequence UiManager::startFillingBonusLevelImage() {
    float timer = kBonusFillSeconds;
    // The bar gains roughly fillValue x kBonusFillSeconds over the whole run, in parts as long as
    // each frame; the factor adapts that gain to the cycle of four.
    const float fillValue =
        kBonusFillPerSecond * (Values::Bonus3ActiveStatus() ? kBonus3FillFactor : 1.0f);
    const eng::Clock& clock = scene().clock();
    while (timer >= 0.0f) {
        const float dt = clock.deltaTime();
        if (bonusLevelFillFg) {
            const float f = bonusLevelFillFg->fillAmount + fillValue * dt;
            bonusLevelFillFg->fillAmount = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        }
        const int frame = clock.frameCount();
        do {
            co_await eng::endOfFrame();
        } while (clock.frameCount() == frame);
        timer -= clock.deltaTime();
    }
}

// Runs when the delay set by ShowLevelCompletedPanel is over. With a GameManager the next level is
// requested; without one the panel is simply closed through the same method that opened it.
void UiManager::delaylyCloseSuccesfullPanel() {
    setActive(gamePanel, false);
    setActive(startPanel, true);
    setActive(gameOverPanel, false);
    if (GameManager::instance)
        GameManager::instance->playNextLevelClicked(true);
    else
        ShowLevelCompletedPanel(false);
}

// --- game over -----------------------------------------------------------------------------

void UiManager::ShowOrHideGameOverPanelWithSecondChance(bool open) {
    // Stopped for both cases: a closed offer must not skip later, and a reopened one gets its full
    // time again.
    stopTimer();
    if (!open) {
        setActive(gameOverPanel, false);
        setActive(gamePanel, false);
        setActive(startPanel, true);
        return;
    }
    if (SendMsgAndroidUtil* h = host())
        h->ClickOpenUIBtn("ShowGameOver_Panel", true);
    setActive(gameOverPanel, true);
    setActive(gamePanel, false);
    setActive(secondChanceContainer, true);
    // The offer counts down from the moment it is shown; at zero it skips.
    lastStepFrame_ = -1;
    // lastStepFrame_ was just set to -1 so that the first pass of the new countdown is not taken
    // for a repeat of a frame already counted.
    scene().scheduler().startSequence(this, kTimerSequence, secondChanceTimer());
}

// Counts down by frame time and updates ring and number. The sequence may resume more than once in
// a frame, so lastStepFrame_ lets each frame's time be subtracted only once.
eng::Sequence UiManager::secondChanceTimer() {
    remainingTime_ = kSecondChanceSeconds;
    const eng::Clock& clock = scene().clock();
    for (;;) {
        if (clock.frameCount() != lastStepFrame_) {
            lastStepFrame_ = clock.frameCount();
            remainingTime_ -= clock.deltaTime();
            if (secondChanceTimerImage)
                secondChanceTimerImage->fillAmount =
                    remainingTime_ > 0.0f ? remainingTime_ / kSecondChanceSeconds : 0.0f;
            // Rounded up so that the number reaches 0 only when time is really over: 2.3 s left
            // shows 3, and 0.2 s still shows 1. A negative rest shows 0.
            const int shown = static_cast<int>(std::ceil(remainingTime_));
            setText(secondChanceTimerText, std::to_string(shown > 0 ? shown : 0));
            if (remainingTime_ <= 0.0f) {
                // skipClicked stops this very sequence through stopTimer, so the coroutine leaves
                // right after it instead of waiting for another frame.
                skipClicked();
                co_return;
            }
        }
        co_await eng::endOfFrame();
    }
}

void UiManager::stopTimer() {
    scene().scheduler().stopSequence(this, kTimerSequence);
}

bool UiManager::isSecondChanceTimerRunning() const {
    return scene().scheduler().isRunning(this, kTimerSequence);
}

// Serves both a refusal by the player and the countdown's end. The timer stops first, so a click
// just before zero cannot lead to a second restart.
void UiManager::skipClicked() {
    stopTimer();
    setActive(gameOverPanel, false);
    setActive(gamePanel, false);
    setActive(startPanel, true);
    if (SendMsgAndroidUtil* h = host())
        h->ClickHomeBtn();
    if (GameManager::instance)
        GameManager::instance->restartLevelClicked();
}

void UiManager::secondChanceClicked() {
    // No time limit while the player watches the video: the countdown must not skip under it.
    stopTimer();
    // The reward may arrive much later, so the callback captures nothing and looks the manager up
    // again; if it is gone by then, the reward is dropped.
    if (SendMsgAndroidUtil* h = host())
        h->ClickWatchAdBtn("Resurgence", [] {
            if (UiManager::instance)
                UiManager::instance->secondChanceAdCompleted();
        });
}

void UiManager::secondChanceAdCompleted() {
    // A repeated reward message must not resume play a second time.
    if (!activeInScene(gameOverPanel))
        return;
    stopTimer();
    // Hiding this panel is what makes a repeated call fail the check above.
    setActive(gameOverPanel, false);
    setActive(startPanel, false);
    setActive(gamePanel, true);
    if (GameManager::instance)
        GameManager::instance->secondChanceUsed();
}

void UiManager::showGameOverWithoutSecondChancePanel() {
    // An offer may still be counting down when this panel replaces it; left running, it would skip
    // and restart the level underneath.
    stopTimer();
    // Both scores are grouped by thousands here, so 12500 reads 12,500.
    setText(gameOverWithoutSecondChanceBestScoreText, grouped(bestScore()));
    setText(gameOverWithoutSecondChanceLastScoreText,
            grouped(GameManager::instance ? GameManager::instance->score() : 0));
    setActive(gameOverPanel, false);
    setActive(gamePanel, false);
    setActive(startPanel, false);
    setActive(gameOverWithoutSecondChancePanel, true);
    eng::Scheduler& scheduler = scene().scheduler();
    // Showing the panel twice starts the wait over and leaves a single pending close, hence a
    // single restart.
    scheduler.cancelInvoke(this, kCloseGameOverWithoutOfferCall);
    scheduler.invoke(this, kCloseGameOverWithoutOfferCall, kGameOverWithoutOfferSeconds,
                     [this] { delaylyCloseGameoverWithoutSecondChancePanel(); });
}

// Returns to the start panel before asking for the restart, so the panels are already in place
// when GameManager takes over.
void UiManager::delaylyCloseGameoverWithoutSecondChancePanel() {
    setActive(gamePanel, false);
    setActive(startPanel, true);
    setActive(gameOverPanel, false);
    setActive(gameOverWithoutSecondChancePanel, false);
    if (GameManager::instance)
        GameManager::instance->restartLevelClicked();
    if (SendMsgAndroidUtil* h = host())
        h->ClickHomeBtn();
}

// --- bonus level result --------------------------------------------------------------------

void UiManager::showBonusLevelCompleted() {
    // The level goes up when the result is shown, not when the player continues. Replaying has to
    // take that step back: bonus level 5 becomes 6 here and 5 again in replayBonusLevelRewarded.
    if (GameManager::instance)
        GameManager::instance->setLEVEL(GameManager::instance->LEVEL() + 1);
    hideBonusTextAnimation();
    // The replay is paid for with a rewarded ad, so its button appears only if one is ready.
    // playBonusLevelAgainClicked asks again, as that can change while the panel is open.
    if (rePlayBonusButton)
        rePlayBonusButton->gameObject()->setActive(AdManager::instance &&
                                                   AdManager::instance->isRewardedReady());
    setActive(bonusLevelPanel, true);
    setText(bonusEarnedGoldCountText,
            std::to_string(GameManager::instance ? GameManager::instance->lastDestroyedDiamondCount
                                                 : 0));
}

void UiManager::continueAfterBonusLevelClicked() {
    setActive(bonusLevelPanel, false);
    setActive(gamePanel, false);
    setActive(startPanel, true);
    if (GameManager::instance)
        GameManager::instance->playNextLevelClicked(false);
}

void UiManager::playBonusLevelAgainClicked() {
    AdManager* ads = AdManager::instance;
    if (!ads || !ads->isRewardedReady())
        return;
    // Panels and level stay untouched until the reward callback runs, so without a reward the
    // result panel remains open.
    ads->showRewarded(
        [] {
            if (UiManager::instance)
                UiManager::instance->replayBonusLevelRewarded();
        },
        true);
}

void UiManager::replayBonusLevelRewarded() {
    ++bonusReplays;
    setActive(bonusLevelPanel, false);
    setActive(gamePanel, false);
    setActive(startPanel, true);
    if (GameManager* gm = GameManager::instance) {
        // Undoes the step made in showBonusLevelCompleted. It must come before the restart, which
        // would otherwise begin with the level after the bonus one.
        gm->setLEVEL(gm->LEVEL() - 1);
        gm->restartLevelClicked();
    }
}

// --- shop ----------------------------------------------------------------------------------

void UiManager::slideMarketInner(float toY, bool hideWhenDone) {
    eng::GameObject* inner = marketPanelInner;
    eng::TweenManager& tweens = scene().tweens();
    // A new slide replaces the one under way, so an old close cannot hide a reopened shop.
    tweens.kill(inner);
    // Starting from the present height means that a slide reversed halfway does not jump. The
    // panel is also passed as the tween's target, which is how the kill above finds it.
    eng::Tween t = tweens.floatTo(
        localY(inner), toY, kMarketSlideSeconds, [inner](float y) { setLocalY(inner, y); }, inner);
    if (hideWhenDone) {
        // A closing panel is hidden only once it has arrived, so the slide out can be seen, and
        // the shop button comes back at that same moment.
        t.onComplete([this] {
            setActive(marketPanelInner, false);
            setActive(marketBtnGO, true);
        });
    }
}

void UiManager::showMarketPanel() {
    if (SendMsgAndroidUtil* h = host())
        h->ClickStoreBtn();
    setActive(marketPanelBg, true);
    setActive(marketPanelInner, true);
    setActive(marketBtnGO, false);
    // Height 0 is the open position; the closed one is the height saved in start.
    if (marketPanelInner)
        slideMarketInner(0.0f, false);
}

void UiManager::hideMarketPanel() {
    if (SendMsgAndroidUtil* h = host())
        h->ClickHomeBtn();
    setActive(marketPanelBg, false);
    // With no inner panel there is no slide whose end could bring the button back, so it is shown
    // right away.
    if (marketPanelInner)
        slideMarketInner(marketPannerInnerLocalPosY, true);
    else
        setActive(marketBtnGO, true);
}

// The two shop tabs exclude each other. Each handler sets both grids and both button sprites, so
// the result does not depend on which tab was open before.
void UiManager::charButtonClicked() {
    setActive(charGridPanel, true);
    setActive(roadGridPanel, false);
    if (charButton)
        if (auto* img = charButton->gameObject()->getComponent<eng::Image>())
            img->sprite = buttonActiveSprite;
    if (roadsButton)
        if (auto* img = roadsButton->gameObject()->getComponent<eng::Image>())
            img->sprite = buttonInactiveSprite;
}

void UiManager::roadsButtonClicked() {
    setActive(roadGridPanel, true);
    setActive(charGridPanel, false);
    if (roadsButton)
        if (auto* img = roadsButton->gameObject()->getComponent<eng::Image>())
            img->sprite = buttonActiveSprite;
    if (charButton)
        if (auto* img = charButton->gameObject()->getComponent<eng::Image>())
            img->sprite = buttonInactiveSprite;
}

void UiManager::tryToShowSettingsCanvas() {
    if (SettingsManager::instance)
        SettingsManager::instance->showSettingsCanvas();
}

void UiManager::setGameOverProgress(int broken, int total) {
    // The casts keep the division from being a whole-number one, which would give 0 for any
    // unfinished level. 2 of 3 gives 0.667, shown as 67%; a total of 0 or less counts as no
    // progress, and a count above the total stops at 100%.
    const float share =
        total > 0 ? std::clamp(static_cast<float>(broken) / static_cast<float>(total), 0.0f, 1.0f)
                  : 0.0f;
    if (gameOverProgressFill)
        gameOverProgressFill->fillAmount = share;
    if (gameOverProgressText)
        gameOverProgressText->text =
            "进度 " + std::to_string(static_cast<int>(std::lround(share * 100.0f))) + "%";
}
