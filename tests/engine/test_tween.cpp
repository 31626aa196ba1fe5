/*
 * Drives tweens and tween sequences through a real scene and checks the values they write, the
 * callbacks they run and the handles they leave behind. Time passes only in scene.step, so a test
 * creates its tweens, steps a chosen number of frames and compares: 30 frames of kFrame are 0.5 s.
 * Callbacks report through locals captured by reference, which must therefore outlive the steps
 * that follow. Exact comparisons stand where a tween has to land on its end value, near ones where
 * it is read on the way. The later tests turn to slot reuse, kills by target and callbacks that
 * change the pool while it is being worked on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Component.h"
#include "engine/Ease.h"
#include "engine/Fadable.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TweenManager.h"
#include "engine/TweenSequence.h"

namespace {

using eng::Ease;
using eng::Quat;
using eng::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// The angle of the turn from a to b is 2 * acos(dot): a dot product of 0.7071 gives 90 degrees.
// The absolute value is needed because q and -q are the same rotation, and the cap at 1 because
// rounding can push the dot product above 1, where acos gives NaN. The float just below 1 already
// yields about 0.04 degrees, so limits such as 0.01 or 0.001 pass only when the dot product rounds
// to 1 or more.
float angleBetween(const Quat& a, const Quat& b) {
    const float d = std::min(1.0f, std::fabs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}

class TweenTest : public ::testing::Test {
  protected:
    void step(int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i)
            scene.step(dt);
    }

    eng::Scene scene;
    // Bound to the scene above during construction; members are initialised in declaration order,
    // so scene has to stay declared first.
    eng::TweenManager& tweens = scene.tweens();
    // Starts at -1, outside the ranges the tests tween over, so a tween that has not written yet
    // can be told from one at its start.
    float value = -1.0f;
    // Sets no ease, so callers get the manager's default unless they chain setEase. The address of
    // value is passed as the target, and all tweens made here share both that target and the
    // variable they write.
    eng::Tween floatTween(float from, float to, float duration) {
        return tweens.floatTo(
            from, to, duration, [this](float v) { value = v; }, &value);
    }
};

TEST_F(TweenTest, CompletesInTheFrameItsDurationIsReached) {
    struct Case {
        float dt;
        int frames;
    };
    // A step such as 1/144 is not exact in float, so the summed time can miss 1 s by a rounding
    // error; the tween must still end in frame 144, neither one early nor one late.
    for (const Case c :
         {Case{1.0f / 30.0f, 30}, Case{1.0f / 60.0f, 60}, Case{1.0f / 144.0f, 144}}) {
        SCOPED_TRACE(c.frames);
        int completedAt = 0;
        int frame = 0;
        floatTween(0.0f, 7.3f, 1.0f).onComplete([&] { completedAt = frame; });
        // completedAt stays 0 until the callback runs, which is why frame is raised before the
        // step: the first frame counts as 1. The limit of 1000 ends the loop if the tween never
        // completes.
        while (completedAt == 0 && frame < 1000) {
            ++frame;
            scene.step(c.dt);
        }
        EXPECT_EQ(completedAt, c.frames);
        // Exact on purpose: the last step has to write the end value itself, without the rounding
        // of an interpolation.
        EXPECT_EQ(value, 7.3f);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndLinearIsStraight) {
    floatTween(0.0f, 1.0f, 1.0f);
    float linear = -1.0f;
    tweens.floatTo(2.0f, 4.0f, 1.0f, [&](float v) { linear = v; }).setEase(Ease::Linear);
    // Half of the 1 s duration: OutQuad gives 1 - (1 - 0.5)^2 = 0.75, and the linear tween gives 2
    // + (4 - 2) * 0.5 = 3.
    step(30);
    EXPECT_NEAR(value, 0.75f, 1e-4f);
    EXPECT_NEAR(linear, 3.0f, 1e-4f);
}

TEST(EaseTest, CurvesStartAndEndExactly) {
    struct Case {
        Ease ease;
        float half;
    };
    // The value of each curve at half time, for example 0.5^2 = 0.25 for InQuad and 1 - 0.5^3 =
    // 0.875 for OutCubic. OutBack is above 1 here because it overshoots before it settles.
    const Case cases[] = {{Ease::Linear, 0.5f},       {Ease::InQuad, 0.25f},
                          {Ease::OutQuad, 0.75f},     {Ease::InOutQuad, 0.5f},
                          {Ease::OutCubic, 0.875f},   {Ease::InOutSine, 0.5f},
                          {Ease::OutBack, 1.0876975f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(eng::easeValue(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(eng::easeValue(c.ease, 1.0f), 1.0f);
        // Time past the end is held at 1, so a frame that oversteps the duration cannot overshoot
        // the target.
        EXPECT_EQ(eng::easeValue(c.ease, 1.5f), 1.0f);
        EXPECT_NEAR(eng::easeValue(c.ease, 0.5f), c.half, 1e-5f);
    }
}

TEST_F(TweenTest, ZeroDurationEndsAtTheNextUpdate) {
    value = 3.0f;
    int completions = 0;
    floatTween(0.0f, 9.0f, 0.0f).onComplete([&] { ++completions; });
    // Creating the tween writes nothing, even with no duration to wait for; the value changes and
    // the callback runs in the next step.
    EXPECT_EQ(value, 3.0f);
    step(1);
    EXPECT_EQ(value, 9.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenTheDelayEnds) {
    eng::GameObject* o = scene.createObject("o");
    bool done = false;
    tweens.localMoveX(o, 10.0f, 0.5f).setEase(Ease::Linear).setDelay(0.5f).onComplete([&] {
        done = true;
    });
    // The delay lasts 30 frames. After these 15 the object is moved to x = 4, the next 30 frames
    // cover the rest of the delay and half of the move, so x is 4 + (10 - 4) * 0.5 = 7. A start
    // read at creation would give 5.
    step(15);
    o->setLocalPosition(Vec3(4.0f, 1.0f, 0.0f));  // moved by someone else during the wait
    step(30);                                     // 0.25 s into the move
    EXPECT_NEAR(o->localPosition().x, 7.0f, 1e-3f);
    EXPECT_FALSE(done);
    step(15);
    EXPECT_TRUE(done);
    // y keeps the 1 set during the wait because the tween writes x alone.
    EXPECT_EQ(o->localPosition(), Vec3(10.0f, 1.0f, 0.0f));
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    int completions = 0;
    floatTween(0.0f, 1.0f, 1.0f)
        .setEase(Ease::Linear)
        .setLoops(2, eng::LoopType::Yoyo)
        .onComplete([&] { ++completions; });
    float restart = -1.0f;
    tweens.floatTo(0.0f, 1.0f, 1.0f, [&](float v) { restart = v; })
        .setEase(Ease::Linear)
        .setLoops(-1);
    // At 1.5 s going back and starting over both read 0.5. The check at 2 s tells them apart: the
    // yoyo ends on 0, where a restart would end on 1. Its callback runs once after both plays, not
    // once for each.
    step(90);
    EXPECT_NEAR(value, 0.5f, 1e-4f);    // on its way back
    EXPECT_NEAR(restart, 0.5f, 1e-4f);  // second play from the start
    step(30);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(completions, 1);
    step(600);
    EXPECT_EQ(tweens.activeCount(), 1);  // the endless one
}

TEST_F(TweenTest, RotationTakesTheShorterWay) {
    struct Case {
        Vec3 from;
        Vec3 to;
        Vec3 half;
    };
    // From 350 to 10 the short way is 20 degrees through 0, so half way is 0, while the long way
    // would be at 180. Likewise 300 to 20 is 80 degrees with its middle at 340.
    const Case cases[] = {
        {{0, 0, 350}, {0, 0, 10}, {0, 0, 0}},
        {{0, 0, 30}, {0, 0, 0}, {0, 0, 15}},
        {{0, 300, 0}, {0, 20, 0}, {0, 340, 0}},
    };
    for (const Case& c : cases) {
        eng::GameObject* o = scene.createObject("spinner");
        o->setLocalEulerAngles(c.from);
        tweens.localRotate(o, c.to, 1.0f).setEase(Ease::Linear);
        step(30);
        EXPECT_LT(angleBetween(o->localRotation(), eng::quatFromEuler(c.half)), 0.01f);
        step(30);
        EXPECT_LT(angleBetween(o->localRotation(), eng::quatFromEuler(c.to)), 1e-3f);
    }
}

TEST_F(TweenTest, CameraIntroTurnsHalfWayAndEndsOnTheTarget) {
    eng::GameObject* holder = scene.createObject("holder");
    holder->setEulerAngles(Vec3(270.0f, 0.0f, 180.0f));
    const Quat start = holder->rotation();
    const Quat target = eng::quatFromEuler(Vec3(270.0f, 0.0f, 0.0f));
    bool done = false;
    tweens.rotate(holder, Vec3(270.0f, 0.0f, 0.0f), 1.0f).setEase(Ease::Linear).onComplete([&] {
        done = true;
    });
    step(30);
    // The two rotations are 180 degrees apart, so both ways round are equally long. Only the
    // distance from each end is checked, which holds whichever way the turn goes.
    EXPECT_NEAR(angleBetween(holder->rotation(), start), 90.0f, 0.05f);
    EXPECT_NEAR(angleBetween(holder->rotation(), target), 90.0f, 0.05f);
    step(30);
    EXPECT_TRUE(done);
    EXPECT_LT(angleBetween(holder->rotation(), target), 1e-3f);
    // With x at 270 the y and z angles turn about the same axis and cannot be told apart, so their
    // sum is compared and not each angle.
    const Vec3 e = holder->eulerAngles();
    EXPECT_NEAR(e.x, 270.0f, 1e-3f);
    EXPECT_NEAR(std::fmod(e.y + e.z, 360.0f), 0.0f, 1e-3f);  // the gimbal case folds z into y
}

TEST_F(TweenTest, WorldMoveUnderAParentAndOneAxisMove) {
    eng::GameObject* parent = scene.createObject("parent");
    parent->setLocalPosition(Vec3(10.0f, 0.0f, 0.0f));
    parent->setLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    eng::GameObject* child = scene.createObject("child", parent);
    // The target is in world space while the parent is shifted and turned by 90 degrees, so
    // writing it as a local position would miss it.
    tweens.move(child, Vec3(1.0f, 2.0f, 3.0f), 0.5f);

    eng::GameObject* player = scene.createObject("player");
    player->setPosition(Vec3(0.0f, 0.0f, 5.0f));
    tweens.moveZ(player, 4.91f, 0.5f);
    step(10);
    player->setPosition(player->position() + Vec3(0.0f, 1.0f, 0.0f));  // a flight moves y
    step(20);
    const Vec3 p = child->position();
    EXPECT_NEAR(glm::length(p - Vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    // The y change made in mid-move has to survive: a tween that wrote back its whole starting
    // position would return y to 0.
    EXPECT_EQ(player->position(), Vec3(0.0f, 1.0f, 4.91f));
}

TEST_F(TweenTest, ShakeStaysCloseAndReturnsToTheStartRotation) {
    // A fixed seed makes the shake the same in every run, so the bounds below cannot fail by
    // chance.
    eng::Random::seed(7);
    eng::GameObject* holder = scene.createObject("holder");
    holder->setLocalEulerAngles(Vec3(270.0f, 0.0f, 0.0f));
    const Quat start = holder->localRotation();
    bool done = false;
    tweens.shakeRotation(holder, 0.6f, Vec3(1.0f, 1.0f, 0.0f), 15, 35.0f, true).onComplete([&] {
        done = true;
    });
    float largest = 0.0f;
    // 36 frames are the 0.6 s of the shake, so done must be set by the last of them.
    for (int i = 0; i < 36 && !done; ++i) {
        step(1);
        largest = std::max(largest, angleBetween(holder->localRotation(), start));
    }
    EXPECT_TRUE(done);
    EXPECT_GT(largest, 0.2f);
    // One degree about x together with one about y turns the object by at most about sqrt(2), or
    // 1.41 degrees. The lower bound before it shows that the object was shaken at all.
    EXPECT_LE(largest, std::sqrt(2.0f) + 1e-3f);
    EXPECT_LT(angleBetween(holder->localRotation(), start), 1e-3f);
}

// Has two bases, so the same object can be reached through a Component pointer or a Fadable
// pointer, and these need not hold the same address. Alpha starts at 1 to give a fade to 0 some
// way to go.
class FakeImage : public eng::Component, public eng::Fadable {
  public:
    float alpha() const override { return alpha_; }
    void setAlpha(float a) override { alpha_ = a; }

  private:
    float alpha_ = 1.0f;
};

TEST_F(TweenTest, FadeEndsOnItsAlphaAndDiesWithItsComponent) {
    eng::GameObject* panel = scene.createObject("panel");
    auto* image = panel->addComponent<FakeImage>();
    int completions = 0;
    tweens.fade(image, 0.0f, 0.3f).onComplete([&] { ++completions; });
    step(18);
    EXPECT_EQ(image->alpha(), 0.0f);
    EXPECT_EQ(completions, 1);

    tweens.fade(image, 1.0f, 0.3f).onComplete([&] { ++completions; });
    step(1);
    EXPECT_TRUE(tweens.isTweening(static_cast<eng::Component*>(image)));
    scene.destroy(panel);
    step(1);  // the scene kills the tweens of what it destroys
    EXPECT_EQ(tweens.activeCount(), 0);
    // Runs past the 0.3 s the second fade would have taken, to show that its callback never comes.
    // The image is not read after the destroy, as it goes with its panel.
    step(30);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, KillByTargetStopsWithoutCompletingUnlessAsked) {
    eng::GameObject* o = scene.createObject("o");
    int completions = 0;
    const eng::Tween a =
        tweens.localMoveX(o, 10.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completions; });
    const eng::Tween b = tweens.scale(o, 2.0f, 1.0f).onComplete([&] { ++completions; });
    const eng::Tween other = floatTween(0.0f, 1.0f, 1.0f);
    step(30);
    tweens.kill(o);
    EXPECT_FALSE(a.isActive());
    EXPECT_FALSE(b.isActive());
    EXPECT_TRUE(other.isActive());
    // About 5, half way to 10. A plain kill leaves the object where it is, and the 60 further
    // frames would reveal a tween still running.
    const float x = o->localPosition().x;
    step(60);
    EXPECT_EQ(o->localPosition().x, x);
    EXPECT_EQ(completions, 0);

    tweens.localMoveX(o, 10.0f, 1.0f).onComplete([&] { ++completions; });
    step(1);
    // With true the tween jumps from its first frame straight to its end value and runs its
    // callback.
    tweens.kill(o, true);
    EXPECT_EQ(o->localPosition().x, 10.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
    float made = -1.0f;
    float victim = -1.0f;
    eng::Tween created;
    const eng::Tween doomed =
        tweens.floatTo(0.0f, 1.0f, 2.0f, [&](float v) { victim = v; }).onComplete([] {
            ADD_FAILURE() << "a killed tween completed";
        });
    floatTween(0.0f, 1.0f, 0.5f).onComplete([&] {
        // The handle is const, so a copy is killed; it refers to the same tween.
        eng::Tween(doomed).kill();
        // The onUpdate callback reads created, which is assigned before it can run, because a
        // tween made during an update is first stepped in the next one.
        created = tweens.floatTo(0.0f, 1.0f, 1.0f, [&](float v) { made = v; })
                      .setEase(Ease::Linear)
                      .onUpdate([&] { created.kill(); });  // kills itself on its first step
    });
    step(30);
    EXPECT_FALSE(doomed.isActive());
    EXPECT_TRUE(created.isActive());
    EXPECT_EQ(made, -1.0f);  // made during the update: starts with the next one
    // Read after the frame of the kill, so the check does not depend on whether the doomed tween
    // was stepped before or after the one that killed it.
    const float victimAtKill = victim;
    step(1);
    EXPECT_NEAR(made, kFrame, 1e-6f);  // one frame's step, not two
    EXPECT_FALSE(created.isActive());
    step(10);
    EXPECT_NEAR(made, kFrame, 1e-6f);
    EXPECT_EQ(victim, victimAtKill);
}

TEST_F(TweenTest, OldHandlesDoNotReachTheTweenThatReusesTheirSlot) {
    // With zero duration it is finished after one step, which leaves a handle whose slot can be
    // given to another tween.
    const eng::Tween old = floatTween(0.0f, 1.0f, 0.0f);
    step(1);
    EXPECT_FALSE(old.isActive());
    // Exhaust the pool's free slots so the old slot comes back into use.
    std::vector<eng::Tween> fresh;
    for (std::size_t i = 0; i < eng::TweenManager::kReservedTweens + 1; ++i)
        fresh.push_back(floatTween(0.0f, 1.0f, 1.0f));
    // Both chained calls go through the dead handle and must do nothing; if they reached the
    // slot's new owner, one of the fresh tweens would be killed.
    eng::Tween(old).setEase(Ease::Linear).kill();
    for (const eng::Tween& t : fresh)
        EXPECT_TRUE(t.isActive());
    EXPECT_EQ(tweens.activeCount(), static_cast<int>(fresh.size()));
}

// The parameter is the frame time in seconds. TweenTest is already a gtest fixture, so only the
// parameter interface is added; TestWithParam would bring in a second Test base.
class TweenSequenceTiming : public TweenTest, public ::testing::WithParamInterface<float> {};

// move 0.5 s, wait 0.25 s, callback, a joined pair of 0.5 s, at every frame time.
TEST_P(TweenSequenceTiming, StepsFollowEachOtherWithTheirIntervals) {
    const float dt = GetParam();
    eng::GameObject* a = scene.createObject("a");
    float joined = 0.0f;
    double calledAt = -1.0;
    double completedAt = -1.0;
    tweens.sequence()
        .append(tweens.localMove(a, {1, 0, 0}, 0.5f).setEase(Ease::Linear))
        .appendInterval(0.25f)
        .appendCallback([&] { calledAt = scene.clock().time(); })
        .append(tweens.localMove(a, {1, 2, 0}, 0.5f).setEase(Ease::Linear))
        .join(tweens.floatTo(
            0.0f, 3.0f, 0.5f, [&](float v) { joined = v; }, &joined))
        .onComplete([&] { completedAt = scene.clock().time(); });

    // The 1e-9 keeps a clock that falls short of the mark by a rounding error from taking one
    // frame too many.
    while (scene.clock().time() + 1e-9 < 0.5)
        step(1, dt);
    EXPECT_NEAR(a->localPosition().x, 1.0f, 1e-4f);
    EXPECT_EQ(calledAt, -1.0);
    while (scene.clock().time() + 1e-9 < 1.5)
        step(1, dt);
    // Each event belongs to the first frame at or after its time, so it may be late by less than
    // one frame. At 1/30 s the mark of 0.75 s falls between frames 22 and 23, and the callback
    // sees about 0.767.
    EXPECT_GE(calledAt, 0.75 - 1e-6);
    EXPECT_LT(calledAt, 0.75 + dt);
    EXPECT_GE(completedAt, 1.25 - 1e-6);
    EXPECT_LT(completedAt, 1.25 + dt);
    EXPECT_NEAR(a->localPosition().y, 2.0f, 1e-4f);
    EXPECT_EQ(joined, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, TweenSequenceTiming,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST_F(TweenTest, YoyoSequenceLoopsForeverBetweenItsEnds) {
    eng::GameObject* a = scene.createObject("a");
    eng::TweenSequence seq = tweens.sequence()
                                 .append(tweens.localMove(a, {2, 0, 0}, 0.5f).setEase(Ease::Linear))
                                 .setLoops(-1, eng::LoopType::Yoyo);
    step(30);
    EXPECT_NEAR(a->localPosition().x, 2.0f, 1e-3f);
    step(15);
    EXPECT_NEAR(a->localPosition().x, 1.0f, 1e-3f) << "on the way back";
    // The first 15 frames finish the way back, and 60 * 10 more are ten full round trips of 1 s,
    // so the object is at 0 again.
    step(15 + 60 * 10);
    EXPECT_NEAR(a->localPosition().x, 0.0f, 1e-3f);
    EXPECT_TRUE(seq.isActive());
    tweens.kill(a);
    EXPECT_FALSE(seq.isActive()) << "killing the object's tweens ends its sequence";
}

TEST_F(TweenTest, TweensRunOnScaledGameTime) {
    scene.clock().setTimeScale(0.5f);
    floatTween(0.0f, 1.0f, 1.0f).setEase(Ease::Linear);
    // 60 frames are 1 s of real time but only 0.5 s of game time at this scale, so the linear
    // tween is half way.
    step(60);
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    scene.clock().setTimeScale(0.0f);
    step(60);
    EXPECT_NEAR(value, 0.5f, 1e-4f) << "a paused game holds its tweens";
}

}  // namespace

namespace {

// Gives each object in the test below a fade that can be looked up through either base.
class Faded : public eng::Component, public eng::Fadable {
  public:
    float alpha() const override { return alpha_; }
    void setAlpha(float a) override { alpha_ = a; }

  private:
    float alpha_ = 1.0f;
};

}  // namespace

// Thousands of tweens made and killed in one frame (a pile of clicks or level loads): every
// kill by target finds exactly its target's tweens, under either key of a fade, and sequences
// made with the target or holding its tweens, wherever in the grown pool they sit.
TEST_F(TweenTest, KillByTargetFindsExactlyItsTweensAmongThousandsInOneFrame) {
    constexpr int kObjects = 300;
    std::vector<eng::GameObject*> objects;
    std::vector<eng::Tween> moves, scales;
    std::vector<eng::TweenSequence> sequences;
    std::vector<Faded*> faded;
    for (int i = 0; i < kObjects; ++i) {
        eng::GameObject* o = scene.createObject("o" + std::to_string(i));
        objects.push_back(o);
        faded.push_back(o->addComponent<Faded>());
    }
    std::vector<eng::Tween> fades;
    // Killed and made again ten times in the frame, as a repeated click does: the pool grows
    // with the dead ones until the next update.
    std::vector<int> keys(kObjects);
    std::vector<eng::Tween> replaced;
    for (int round = 0; round < 10; ++round) {
        // Only the address of each int matters, as the target of its tween. keys is never resized,
        // so the addresses stay valid. In the first round the kill finds nothing and must do no
        // harm.
        for (int& key : keys) {
            tweens.kill(&key);
            replaced.push_back(
                tweens
                    .floatTo(
                        0.0f, 1.0f, 1.0f, [](float) {}, &key)
                    .onComplete([] { ADD_FAILURE() << "a killed tween completed"; }));
        }
    }
    for (int i = 0; i < kObjects; ++i) {
        eng::GameObject* o = objects[static_cast<std::size_t>(i)];
        moves.push_back(tweens.localMoveX(o, 1.0f, 1.0f));
        scales.push_back(tweens.scale(o, 2.0f, 1.0f));
        fades.push_back(tweens.fade(faded[static_cast<std::size_t>(i)], 0.0f, 1.0f));
        sequences.push_back(tweens.sequence().append(tweens.localMoveY(o, 1.0f, 1.0f)));
    }
    int alive = 0;
    for (const eng::Tween& t : replaced)
        alive += t.isActive() ? 1 : 0;
    // 3000 tweens were made for 300 targets, and each round killed the round before it.
    EXPECT_EQ(alive, kObjects) << "only the last of each target's replaced tweens runs";
    for (int& key : keys)
        EXPECT_TRUE(tweens.isTweening(&key));

    // Every third object: by the object; every fifth: its fade, by the fadable.
    for (int i = 0; i < kObjects; i += 3)
        tweens.kill(objects[static_cast<std::size_t>(i)]);
    for (int i = 0; i < kObjects; i += 5)
        tweens.kill(static_cast<eng::Fadable*>(faded[static_cast<std::size_t>(i)]));
    // An object's kill leaves its fade alone, since the fade is keyed by the component. So object
    // 3 loses its moves, scale and sequence but keeps the fade, object 5 loses only the fade, and
    // object 15 loses everything.
    for (int i = 0; i < kObjects; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const bool byObject = i % 3 == 0;
        EXPECT_EQ(moves[k].isActive(), !byObject) << i;
        EXPECT_EQ(scales[k].isActive(), !byObject) << i;
        EXPECT_EQ(sequences[k].isActive(), !byObject) << i << ": its tween was the object's";
        EXPECT_EQ(fades[k].isActive(), i % 5 != 0) << i;
        EXPECT_EQ(tweens.isTweening(objects[k]), !byObject) << i;
    }
    // A fade is found by its component too, as the scene kills what it destroys.
    tweens.kill(static_cast<const eng::Component*>(faded[1]));
    EXPECT_FALSE(fades[1].isActive());
    EXPECT_TRUE(fades[2].isActive());
    // Lets updates run over the pool after the mass kill: the dead stay dead and the survivors, 1
    // s long, are still running.
    step(2);
    EXPECT_FALSE(moves[0].isActive());
    EXPECT_TRUE(moves[1].isActive());
}

// A kill with completion finishes each of the target's tweens once, wherever their slots are,
// and a tween a callback makes for the same target meanwhile lives on.
TEST_F(TweenTest, KillWithCompletionFinishesEachOnceAndSparesNewTweens) {
    eng::GameObject* o = scene.createObject("o");
    std::vector<int> order;
    eng::Tween madeDuringKill;
    // Slots freed out of order, so creation order and slot order differ.
    std::vector<eng::Tween> spare;
    for (int i = 0; i < 6; ++i)
        spare.push_back(floatTween(0.0f, 1.0f, 1.0f));
    for (int i : {4, 1, 3})
        spare[static_cast<std::size_t>(i)].kill();
    // Killed tweens give their slots back at an update, so without this step the moves below would
    // not land in the gaps.
    step(1);
    for (int i = 0; i < 3; ++i) {
        // i is captured by value because each callback needs its own number after the loop has
        // gone on.
        tweens.localMoveX(o, 1.0f, 1.0f).onComplete([&, i] {
            order.push_back(i);
            if (i == 0)
                madeDuringKill = tweens.localMoveY(o, 5.0f, 1.0f);
        });
    }
    tweens.kill(o, true);
    EXPECT_EQ(o->localPosition().x, 1.0f);
    // The order in which the tweens finish is left open, so a sorted copy is compared; a callback
    // run twice or left out would still show.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2}));
    // This tween has the same target as the kill that was running when it was made, yet must be
    // neither finished nor removed by it.
    EXPECT_TRUE(madeDuringKill.isActive());
    EXPECT_TRUE(tweens.isTweening(o));
}
