#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

// A person at the controls of --player, for measuring how hard the levels feel. It sees only
// where the ring stands over time (never its speed or pattern) and acts on what it saw a
// reaction delay ago; it judges the speed from the last moments it saw, a little wrong, and
// assumes the ring keeps that motion. It decides a burst of several balls before pressing,
// presses and lifts the finger with some noise, and lifts it late. It learns on a stage it
// failed (a wider berth, shorter bursts) and may forget some of that on the next level.
// Seeded and deterministic: the same seed and the same frames give the same presses.
class PlayerModel {
  public:
    enum class Skill { novice, casual, skilled };

    // What sets one kind of player apart. Times in seconds, angles in degrees.
    struct Traits {
        float reactionSeconds;   // from what the eye sees to acting on it
        float speedSpanSeconds;  // how far back the eye compares to judge the speed
        float speedError;        // spread of the judged speed, as a share of it
        float pressNoise;        // spread of the press around the moment meant
        float releaseNoise;      // spread of the lift
        float lateRelease;       // the finger stays down this much past the last ball meant
        int burstMin;            // balls meant per press
        int burstMax;
        float berthDegrees;       // room kept between an obstacle and the line of fire
        float berthSeconds;       // and the time the ring takes to turn this much more
        float thinkSeconds;       // pause after a burst before the next decision
        float learnDegrees;       // berth added by each failure on a stage
        float learnMaxDegrees;    // most berth learning adds
        float keptBetweenLevels;  // share of what was learned that the next level keeps
        // How much a change of speed it sees (the ring slowing to a stop, or setting off)
        // widens the berth: the share of the way such a change would carry the ring off the
        // motion it judged by the time the ball arrives. 0: the motion is trusted to go on.
        float changeWariness;
    };

    // All the players' figures in one place. A person is the reference: a simple reaction is
    // about 0.25 s, a choice (fire or wait) takes longer, and motor noise is tens of ms.
    static constexpr Traits kNovice{.reactionSeconds = 0.45f,
                                    .speedSpanSeconds = 0.15f,
                                    .speedError = 0.15f,
                                    .pressNoise = 0.09f,
                                    .releaseNoise = 0.09f,
                                    .lateRelease = 0.12f,
                                    .burstMin = 2,
                                    .burstMax = 5,
                                    .berthDegrees = 6.0f,
                                    .berthSeconds = 0.15f,
                                    .thinkSeconds = 0.30f,
                                    .learnDegrees = 4.0f,
                                    .learnMaxDegrees = 12.0f,
                                    .keptBetweenLevels = 0.0f,
                                    .changeWariness = 0.0f};
    static constexpr Traits kCasual{.reactionSeconds = 0.36f,
                                    .speedSpanSeconds = 0.15f,
                                    .speedError = 0.10f,
                                    .pressNoise = 0.06f,
                                    .releaseNoise = 0.06f,
                                    .lateRelease = 0.08f,
                                    .burstMin = 2,
                                    .burstMax = 4,
                                    .berthDegrees = 8.0f,
                                    .berthSeconds = 0.15f,
                                    .thinkSeconds = 0.25f,
                                    .learnDegrees = 3.0f,
                                    .learnMaxDegrees = 12.0f,
                                    .keptBetweenLevels = 0.5f,
                                    .changeWariness = 0.0f};
    static constexpr Traits kSkilled{.reactionSeconds = 0.28f,
                                     .speedSpanSeconds = 0.15f,
                                     .speedError = 0.05f,
                                     .pressNoise = 0.035f,
                                     .releaseNoise = 0.035f,
                                     .lateRelease = 0.04f,
                                     .burstMin = 1,
                                     .burstMax = 3,
                                     .berthDegrees = 6.0f,
                                     .berthSeconds = 0.10f,
                                     .thinkSeconds = 0.20f,
                                     .learnDegrees = 2.0f,
                                     .learnMaxDegrees = 10.0f,
                                     .keptBetweenLevels = 1.0f,
                                     .changeWariness = 0.25f};
    static const Traits& traits(Skill skill);
    static std::optional<Skill> skillNamed(std::string_view name);
    static const char* nameOf(Skill skill);

    // Time between two balls while the finger is down (the game's cadence).
    static constexpr float kCadenceSeconds = 0.1f;
    // A ball meets an obstacle this near the line of fire (degrees).
    static constexpr float kContactDegrees = 8.0f;

    PlayerModel(Skill skill, std::uint64_t seed);

    // One frame: game time (s), the ring's angle (degrees), where each open obstacle stands
    // on the ring relative to it (degrees), and how long a ball flies to the ring (s).
    // Returns whether the finger is down this frame.
    bool frame(double now, float ringAngle, const std::vector<float>& obstacleOffsets,
               float flight);
    // The ring went out of sight (a panel, a new stage): forget what was seen of it and lift.
    void lookAway();
    // Which stage of the level is being played (0-based).
    void onStage(int stage) { stage_ = stage; }
    // The attempt ended on stage `stage` of the current level: learn from it.
    void failedOn(int stage);
    // A new level starts: keep only part of what was learned.
    void newLevel();

    Skill skill() const { return skill_; }
    float learnedBerth(int stage) const;

  private:
    struct Sight {
        double time;
        float angle;  // unwrapped
    };
    bool recall(double moment, Sight& out) const;
    // The fastest the ring was seen to turn over a speed span up to `moment` (deg/s).
    float topSpeed(double moment) const;
    bool decide(double now, const std::vector<float>& offsets, float flight);
    double uniform();
    double normal();

    Skill skill_;
    Traits t_;
    std::uint64_t state_;
    std::deque<Sight> sights_;
    float lastRaw_ = 0.0f;
    double pressAt_ = -1.0;
    double releaseAt_ = -1.0;
    double readyAt_ = 0.0;
    int stage_ = 0;
    std::vector<float> learned_;  // berth learned per stage of this level
};
