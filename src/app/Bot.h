#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/PlayerModel.h"
#include "app/RingWatch.h"

namespace eng {
class GameObject;
class Input;
class Scene;
}  // namespace eng
class BlockController;
class GameManager;
class Blocks;

// The automatic player of --bot. It plays fair: it sees what a player sees (where the ring's
// parts stand, how fast the ring turns now and how it has moved lately), never the stage record
// or where a rotation pattern will go. It acts on what it saw a reaction delay ago, so it aims
// ahead by that delay plus the ball's flight, and fires only when no way the ring may turn in
// that time brings an open obstacle onto the line of fire.
// Each frame it decides whether to hold the finger down and which panel button to press.
// Given a player model (--player), the model aims and fires instead, with a person's
// mistakes; everything else (starting play, bonus levels, panels) stays the same.
class Bot {
  public:
    using Click = std::function<void(std::string_view buttonName)>;

    // A player's reaction delay: from what the eye sees to the finger acting on it.
    static constexpr float kDefaultReactionSeconds = 0.22f;

    void setReactionSeconds(float seconds) { reactionSeconds_ = seconds < 0.0f ? 0.0f : seconds; }
    float reactionSeconds() const { return reactionSeconds_; }
    // Fires with a player model of `skill`, seeded by `seed`, instead of the fair aim.
    void setPlayer(PlayerModel::Skill skill, std::uint64_t seed);
    const PlayerModel* player() const { return model_ ? &*model_ : nullptr; }

    // Feeds this frame's pointer to `input` and presses panel buttons through `click`.
    void feed(eng::Scene& scene, eng::Input& input, const Click& click);

    // Seconds from the trigger to contact with the stage plane, the widest a ball's path can
    // take (the next shot may leave up to one cadence late).
    static constexpr float kBallStartAhead = 0.25f;
    static constexpr float kBallSpeed = 15.0f;
    static constexpr float kFlightSeconds = (4.2f - kBallStartAhead) / kBallSpeed;
    static constexpr float kCadenceSeconds = 0.1f;
    // Degrees kept clear beyond the obstacle window, for the frame steps of the ring's turn.
    static constexpr float kObstacleMargin = 4.0f;
    // A gold this near the line of fire at contact is fired at (a bonus part is hit within 10).
    static constexpr float kGoldAim = 6.0f;

  private:
    // The panel buttons the bot presses, looked up once per level (the scene keeps them).
    struct Buttons {
        eng::GameObject* rePlayBonus = nullptr;
        eng::GameObject* continueAfterBonus = nullptr;
        eng::GameObject* rateUsLater = nullptr;
        eng::GameObject* skip = nullptr;
        eng::GameObject* secondChance = nullptr;
        eng::GameObject* adConsentYes = nullptr;
        eng::GameObject* adVideoPanel = nullptr;
        eng::GameObject* adClose = nullptr;
        eng::GameObject* hostVideoPanel = nullptr;
    };
    void lookUpButtons(eng::Scene& scene, int level);
    bool modelWantsToFire(const GameManager& gm, const Blocks* obstacles, double now, float flight);
    void lookAway();
    void hold(eng::Input& input, bool down);
    bool wantsToFire(eng::Scene& scene, GameManager& gm);
    void watch(const BlockController* stage, const Blocks* obstacles, double now);
    bool obstacleFree(const Blocks& obstacles, double now, float flight);
    bool goldAhead(const Blocks& bonus, double now, float flight);
    void pressPanelButtons(eng::Scene& scene, const Click& click);
    // Answers the consent dialog and watches a rewarded video through; true while they show.
    bool answerAds(eng::Scene& scene, const Click& click);

    // How long the bot waits for the host's reward before it skips, counted once the host's
    // video (when it shows one) has gone.
    static constexpr double kRewardWaitSeconds = 3.0;

    float reactionSeconds_ = kDefaultReactionSeconds;
    RingWatch ringWatch_;
    const BlockController* watchedStage_ = nullptr;
    bool holding_ = false;
    double askedForSecondChanceAt_ = -1.0;
    double nextPanelPress_ = 0.0;
    int replayedBonusAt_ = -1;  // LEVEL of the bonus result whose replay the bot took
    Buttons buttons_;
    const eng::Scene* buttonsOf_ = nullptr;
    int buttonsLevel_ = -1;
    std::optional<PlayerModel> model_;
    std::vector<float> offsets_;  // the open obstacles' places on the ring, reused each frame
    int seenGameOvers_ = 0;
    int seenLevel_ = -1;
};
