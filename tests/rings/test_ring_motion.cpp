#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Scene.h"
#include "rings/Blocks.h"

namespace {

// Turns one ring every frame, as the game manager does for the current stage.
class Turner : public eng::Component {
  public:
    Blocks* ring = nullptr;

  protected:
    void update() override { ring->MyUpdate(); }
};

float angleBetween(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return std::abs(d);
}

class RingBench {
  public:
    explicit RingBench(float dt) : dt_(dt) {
        scene_ = std::make_unique<eng::Scene>();
        eng::GameObject* go = scene_->createObject("outerCircleType1");
        ring = go->addComponent<Blocks>();
        scene_->createObject("turner")->addComponent<Turner>()->ring = ring;
    }
    // Runs frames until the pattern has run for the frame time nearest `seconds`.
    void runTo(double seconds) {
        while ((frames_ + 0.5) * dt_ <= seconds) {
            scene_->step(dt_);
            ++frames_;
        }
    }
    float z() const { return ring->gameObject()->eulerAngles().z; }

    Blocks* ring = nullptr;

  private:
    float dt_;
    long frames_ = 0;
    std::unique_ptr<eng::Scene> scene_;
};

// Where and when a pattern stops, from its described motion: the first four stops, as
// distances in the turning direction from the pattern's start angle.
struct PatternCase {
    MovementType type;
    float speed;
    float z0Offset;
    double stopTimes[4];
    float stopAngles[4];
    double loopSeconds;
    float speedAtLoopEnd;  // in units of the signed speed
};

void PrintTo(const PatternCase& c, std::ostream* os) {
    *os << "type " << static_cast<int>(c.type) << " at " << c.speed;
}

const PatternCase kPatterns[] = {
    // Slows to a stop 90 after the start, then every 180.
    {MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_180,
     90,
     0,
     {1.6, 4.8, 8.0, 11.2},
     {90, 270, 450, 630},
     3.2,
     1},
    // Stops 180 after z0 (back at the turn degree), then once a turn.
    {MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_360,
     90,
     180,
     {2.6, 7.8, 13.0, 18.2},
     {180, 540, 900, 1260},
     5.2,
     1},
    // Swings over 180 degrees centred on z0.
    {MovementType::SLOW_DOWN_RETURN_BACK_AT_180,
     45,
     0,
     {2.4, 7.2, 12.0, 16.8},
     {90, -90, 90, -90},
     4.8,
     -1},
    // Swings a full turn each way.
    {MovementType::SLOW_DOWN_RETURN_BACK_AT_360,
     90,
     180,
     {2.4, 7.2, 12.0, 16.8},
     {180, -180, 180, -180},
     4.8,
     -1},
    // Forward only: 30 + 0.3 s, then gaps of 180 and 60 + 0.6 s (s = 60: 48, 228, 324, 504).
    {MovementType::ROTATE_90_PLUS_180, 60, 0, {1.5, 5.3, 8.3, 12.1}, {48, 228, 324, 504}, 3.4, 1},
    // Forward 120, back 60, forward 240, back 60.
    {MovementType::ROTATE_270_MINUS_90,
     30,
     0,
     {4.2, 7.8, 16.2, 19.8},
     {120, 60, 300, 240},
     6.0,
     -1},
};

using PatternParam = std::tuple<PatternCase, bool, float>;

class PatternMotion : public ::testing::TestWithParam<PatternParam> {};

TEST_P(PatternMotion, StopsWhereAndWhenThePatternSays) {
    const auto& [c, cw, dt] = GetParam();
    const float dir = cw ? 1.0f : -1.0f;
    const float s = dir * c.speed;
    constexpr float kTurnDegree = 15.0f;
    RingBench bench(dt);
    bench.ring->setCw(cw);
    bench.ring->StartRotation(c.speed, c.type, kTurnDegree);
    EXPECT_FLOAT_EQ(bench.ring->speed, s) << "speed takes its sign from the direction";
    const float z0 = kTurnDegree + c.z0Offset;
    EXPECT_LT(angleBetween(bench.z(), z0), 1e-3f) << "the pattern starts at its angle";

    // One frame of lag in the turn and the frame nearest each stop.
    const float angleTolerance = c.speed * dt * 1.5f + 0.5f;
    const float speedTolerance = c.speed / 0.4f * dt + 0.5f;
    for (int k = 0; k < 4; ++k) {
        bench.runTo(c.stopTimes[k]);
        EXPECT_LT(angleBetween(bench.z(), z0 + dir * c.stopAngles[k]), angleTolerance)
            << "stop " << k + 1 << " at " << c.stopTimes[k] << " s";
        EXPECT_NEAR(bench.ring->speedValue, 0.0f, speedTolerance) << "stop " << k + 1;
    }
    RingBench again(dt);
    again.ring->setCw(cw);
    again.ring->StartRotation(c.speed, c.type, kTurnDegree);
    again.runTo(c.loopSeconds - 0.05);
    EXPECT_NEAR(again.ring->speedValue, c.speedAtLoopEnd * s, 0.5f)
        << "the last step's speed just before the pattern turns back";
}

std::string patternName(const ::testing::TestParamInfo<PatternParam>& info) {
    const PatternCase& c = std::get<0>(info.param);
    const bool cw = std::get<1>(info.param);
    const float dt = std::get<2>(info.param);
    return "type" + std::to_string(static_cast<int>(c.type)) + (cw ? "_cw_" : "_ccw_") +
           std::to_string(static_cast<int>(std::lround(1.0f / dt))) + "fps";
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternMotion,
                         ::testing::Combine(::testing::ValuesIn(kPatterns), ::testing::Bool(),
                                            ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f,
                                                              1.0f / 144.0f)),
                         patternName);

class SteadyTurn : public ::testing::TestWithParam<float> {};

TEST_P(SteadyTurn, ConstantSpeedKeepsTheStartingAngle) {
    RingBench bench(GetParam());
    bench.ring->gameObject()->setLocalEulerAngles({0.0f, 0.0f, 33.0f});
    bench.ring->setCw(false);
    bench.ring->StartRotation(60.0f, MovementType::FULL_ROTATE_WITHOUT_STOP, 15.0f);
    EXPECT_NEAR(bench.z(), 33.0f, 1e-3f) << "a constant turn leaves the angle alone";
    EXPECT_FLOAT_EQ(bench.ring->speed, -60.0f);
    bench.runTo(1.0);
    EXPECT_LT(angleBetween(bench.z(), 33.0f - 60.0f), 0.05f);
}

TEST_P(SteadyTurn, AnUnknownPatternTurnsSteadily) {
    RingBench bench(GetParam());
    bench.ring->setCw(true);
    bench.ring->StartRotation(40.0f, static_cast<MovementType>(9), 0.0f);
    bench.runTo(2.0);
    EXPECT_LT(angleBetween(bench.z(), 80.0f), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SteadyTurn,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST(PatternSteps, StepsWithoutTimeAreLeftOut) {
    // At 200 degrees per second type 1's constant steps would last a/4 - 0.6 = -0.15 s: only
    // the ramps remain, so the ring slows over 1.2 s and speeds up over 1.2 s, then turns back
    // in the pattern's loop.
    RingBench bench(1.0f / 60.0f);
    bench.ring->setCw(true);
    bench.ring->StartRotation(200.0f, MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_180, 0.0f);
    bench.runTo(0.6);
    EXPECT_NEAR(bench.ring->speedValue, 100.0f, 3.0f) << "mid-ramp at once: no step before it";
    bench.runTo(1.2);
    EXPECT_NEAR(bench.ring->speedValue, 0.0f, 3.0f);
    EXPECT_LT(angleBetween(bench.z(), 120.0f), 4.0f);
    bench.runTo(2.4);
    EXPECT_NEAR(bench.ring->speedValue, 200.0f, 3.0f);
    bench.runTo(3.6);
    EXPECT_NEAR(bench.ring->speedValue, 0.0f, 3.0f);
    EXPECT_LT(angleBetween(bench.z(), 360.0f), 4.0f);
}

TEST(PatternSteps, AStoppedRingHoldsStillWhileItsPatternRunsOn) {
    RingBench bench(1.0f / 60.0f);
    bench.ring->setCw(true);
    bench.ring->StartRotation(90.0f, MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_180, 0.0f);
    bench.runTo(1.0);
    EXPECT_NEAR(bench.ring->speedValue, 45.0f, 2.0f);
    bench.ring->StopRotation();
    const float held = bench.z();
    bench.runTo(3.0);
    EXPECT_NEAR(bench.z(), held, 1e-3f);
    bench.ring->continueRotation();
    EXPECT_NEAR(bench.ring->speedValue, 90.0f, 2.0f) << "resumes two seconds further on";
    bench.runTo(3.1);
    EXPECT_GT(angleBetween(bench.z(), held), 8.0f);
}

TEST(PatternSteps, ANewPatternReplacesTheRunningOne) {
    RingBench bench(1.0f / 60.0f);
    bench.ring->setCw(true);
    bench.ring->StartRotation(90.0f, MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_180, 0.0f);
    bench.runTo(0.5);
    bench.ring->StartRotation(45.0f, MovementType::SLOW_DOWN_RETURN_BACK_AT_180, 0.0f);
    EXPECT_NEAR(bench.z(), 0.0f, 1e-3f);
    bench.runTo(0.5 + 2.4);
    EXPECT_NEAR(bench.ring->speedValue, 0.0f, 1.0f);
    EXPECT_LT(angleBetween(bench.z(), 90.0f), 1.5f);
}

TEST(PatternSteps, AStandingRingHasNoPattern) {
    RingBench bench(1.0f / 60.0f);
    bench.ring->setCw(true);
    bench.ring->StartRotation(0.0f, MovementType::SLOW_DOWN_RETURN_BACK_AT_360, 20.0f);
    bench.runTo(3.0);
    EXPECT_FLOAT_EQ(bench.ring->speedValue, 0.0f);
    EXPECT_LT(angleBetween(bench.z(), 200.0f), 1e-3f);
}

}  // namespace
