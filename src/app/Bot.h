#pragma once

#include <functional>
#include <string>

namespace eng {
class Input;
class Scene;
}  // namespace eng
class BlockController;
class Blocks;

// The automatic player of --bot. It plays fair: it sees what a player sees (where the ring's
// parts stand and how fast the ring turns now), never where a rotation pattern will go.
// Each frame it decides whether to hold the finger down and which panel button to press.
class Bot {
  public:
    using Click = std::function<void(const std::string& buttonName)>;

    // Feeds this frame's pointer to `input` and presses panel buttons through `click`.
    void feed(eng::Scene& scene, eng::Input& input, const Click& click);

    // Seconds from the trigger to contact with the stage plane, the widest a ball's path can
    // take (the next shot may leave up to one cadence late).
    static constexpr float kBallStartAhead = 0.25f;
    static constexpr float kBallSpeed = 15.0f;
    static constexpr float kFlightSeconds = (4.2f - kBallStartAhead) / kBallSpeed;
    static constexpr float kCadenceSeconds = 0.1f;
    // Degrees kept clear beyond the obstacle window for the ring's pattern changing its mind.
    static constexpr float kObstacleMargin = 5.0f;

  private:
    void hold(eng::Input& input, bool down);
    bool obstacleFree(const Blocks& obstacles, float flight) const;
    bool goldAhead(const Blocks& bonus, float flight) const;
    void pressPanelButtons(eng::Scene& scene, const Click& click);
    // Answers the consent dialog and watches a rewarded video through; true while they show.
    bool answerAds(eng::Scene& scene, const Click& click);

    // How long the bot waits for the host's reward before it skips.
    static constexpr double kRewardWaitSeconds = 3.0;

    bool holding_ = false;
    double askedForSecondChanceAt_ = -1.0;
    double nextPanelPress_ = 0.0;
    int replayedBonusAt_ = -1;  // LEVEL of the bonus result whose replay the bot took
};
