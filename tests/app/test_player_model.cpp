// The player models on a ring simulated here: what they see, when they press, how they fail.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/PlayerModel.h"
#include "engine/Math.h"

namespace {

using Skill = PlayerModel::Skill;
constexpr double kStep = 1.0 / 60.0;
constexpr float kFlight = 0.26f;

// The ring's angle (degrees) at a time (s).
using Ring = std::function<float(double)>;

struct Outcome {
    std::vector<double> presses;  // times the finger went down
    std::vector<double> holds;    // how long each press lasted
    int balls = 0;
    int hits = 0;  // balls that met the obstacle
};

// Plays `seconds` of a ring with one obstacle at `offset` degrees on it; a ball leaves on the
// press and every cadence while held, and meets the ring a flight later.
Outcome play(Skill skill, std::uint64_t seed, const Ring& ring, float offset, double seconds,
             const std::function<void(PlayerModel&)>& before = {}) {
    PlayerModel model(skill, seed);
    if (before)
        before(model);
    Outcome out;
    bool down = false;
    double nextBall = 0.0;
    for (double t = 0.0; t < seconds; t += kStep) {
        const bool now = model.frame(t, ring(t), {offset}, kFlight);
        if (now && !down) {
            out.presses.push_back(t);
            nextBall = t;
        }
        if (!now && down)
            out.holds.push_back(t - out.presses.back());
        down = now;
        if (down && t + 1e-9 >= nextBall) {
            nextBall += PlayerModel::kCadenceSeconds;
            ++out.balls;
            const float at = ring(t + kFlight) + offset;
            if (std::fabs(eng::signedDegrees(at)) <= PlayerModel::kContactDegrees)
                ++out.hits;
        }
    }
    return out;
}

Ring steady(float speed) {
    return [speed](double t) { return static_cast<float>(speed * t); };
}

// Turns at `speed`, stops for a second every two seconds, then goes on: a motion that does
// not keep on as it was seen.
Ring stopAndGo(float speed) {
    return [speed](double t) {
        const double cycle = std::fmod(t, 3.0);
        const double moving = std::floor(t / 3.0) * 2.0 + std::min(cycle, 2.0);
        return static_cast<float>(speed * moving);
    };
}

}  // namespace

TEST(PlayerModelTest, TheSameSeedPlaysTheSameAndAnotherSeedOtherwise) {
    const Outcome a = play(Skill::casual, 5, steady(70.0f), 180.0f, 30.0);
    const Outcome b = play(Skill::casual, 5, steady(70.0f), 180.0f, 30.0);
    const Outcome c = play(Skill::casual, 6, steady(70.0f), 180.0f, 30.0);
    ASSERT_FALSE(a.presses.empty());
    EXPECT_EQ(a.presses, b.presses);
    EXPECT_EQ(a.holds, b.holds);
    EXPECT_NE(a.presses, c.presses);
}

// Nothing is seen a reaction delay before it can be acted on, and the speed needs two sights.
TEST(PlayerModelTest, TheFirstPressComesNoSoonerThanTheReactionAfterTheRingIsSeen) {
    for (Skill skill : {Skill::novice, Skill::casual, Skill::skilled}) {
        const PlayerModel::Traits& t = PlayerModel::traits(skill);
        const Outcome o = play(skill, 1, steady(40.0f), 180.0f, 5.0);
        ASSERT_FALSE(o.presses.empty()) << PlayerModel::nameOf(skill);
        EXPECT_GE(o.presses.front() + 1e-6, t.reactionSeconds + t.speedSpanSeconds)
            << PlayerModel::nameOf(skill);
    }
}

// A burst is decided before the press, and the finger comes up late: holds are spread and,
// on average, longer than the balls meant need.
TEST(PlayerModelTest, BurstsOfSeveralBallsEndInALateNoisyRelease) {
    for (Skill skill : {Skill::novice, Skill::casual}) {
        const PlayerModel::Traits& t = PlayerModel::traits(skill);
        const Outcome o = play(skill, 3, steady(0.0f), 180.0f, 60.0);
        ASSERT_GT(o.holds.size(), 20u);
        double sum = 0.0, lo = 1e9, hi = 0.0;
        for (double h : o.holds) {
            sum += h;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
        const double meant = 0.5 * (t.burstMin + t.burstMax - 2) * PlayerModel::kCadenceSeconds;
        EXPECT_GT(sum / static_cast<double>(o.holds.size()), meant + 0.5 * t.lateRelease);
        EXPECT_GT(hi - lo, PlayerModel::kCadenceSeconds) << "bursts differ in length";
        EXPECT_GT(static_cast<double>(o.balls) / static_cast<double>(o.holds.size()), 2.0);
    }
}

// On a ring that keeps its motion the models rarely meet the obstacle; on one that stops and
// starts again they are caught out, because they expect the motion they saw to go on.
TEST(PlayerModelTest, AMotionThatDoesNotKeepOnCatchesThemOut) {
    int steadyHits = 0;
    int stopHits = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        steadyHits += play(Skill::casual, seed, steady(60.0f), 90.0f, 60.0).hits;
        stopHits += play(Skill::casual, seed, stopAndGo(60.0f), 90.0f, 60.0).hits;
    }
    EXPECT_GT(stopHits, 2 * steadyHits + 2) << steadyHits << " against " << stopHits;
}

TEST(PlayerModelTest, SkilledPlayersMeetTheObstacleLessOftenThanNovices) {
    int novice = 0;
    int skilled = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        novice += play(Skill::novice, seed, steady(90.0f), 90.0f, 60.0).hits;
        skilled += play(Skill::skilled, seed, steady(90.0f), 90.0f, 60.0).hits;
    }
    EXPECT_GT(novice, skilled + 2);
}

// What a failure taught stays with the stage; a new level keeps the share the model keeps.
TEST(PlayerModelTest, LearningWidensTheBerthAndANewLevelForgetsSomeOfIt) {
    struct Case {
        Skill skill;
        bool keepsSome;
        bool keepsAll;
    };
    for (const Case& c : {Case{Skill::novice, false, false}, Case{Skill::casual, true, false},
                          Case{Skill::skilled, true, true}}) {
        PlayerModel m(c.skill, 1);
        m.failedOn(1);
        m.failedOn(1);
        const float learned = m.learnedBerth(1);
        EXPECT_GT(learned, 0.0f);
        EXPECT_EQ(m.learnedBerth(0), 0.0f) << "learned on stage 1 only";
        m.newLevel();
        EXPECT_EQ(m.learnedBerth(1) > 0.0f, c.keepsSome) << PlayerModel::nameOf(c.skill);
        EXPECT_EQ(m.learnedBerth(1) == learned, c.keepsAll) << PlayerModel::nameOf(c.skill);
    }
}

// After failures on a stage, the same ring costs fewer hits.
TEST(PlayerModelTest, AFailedStageIsPlayedMoreCarefully) {
    int fresh = 0;
    int taught = 0;
    for (std::uint64_t seed = 1; seed <= 4; ++seed) {
        fresh += play(Skill::casual, seed, steady(100.0f), 90.0f, 60.0).hits;
        taught += play(Skill::casual, seed, steady(100.0f), 90.0f, 60.0, [](PlayerModel& m) {
                      for (int i = 0; i < 3; ++i)
                          m.failedOn(0);
                  }).hits;
    }
    EXPECT_LT(taught, fresh);
}

TEST(PlayerModelTest, SkillsAreNamedOnTheCommandLine) {
    EXPECT_EQ(PlayerModel::skillNamed("novice"), Skill::novice);
    EXPECT_EQ(PlayerModel::skillNamed("casual"), Skill::casual);
    EXPECT_EQ(PlayerModel::skillNamed("skilled"), Skill::skilled);
    EXPECT_FALSE(PlayerModel::skillNamed("expert").has_value());
    EXPECT_FALSE(PlayerModel::skillNamed("").has_value());
}
