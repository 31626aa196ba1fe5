/*
 * Checks delayed calls and coroutine sequences, which the scene's scheduler runs as step()
 * advances game time. Both are registered under an owner's address and a name, and that pair is
 * what cancels or queries them later. The timing tests run at three frame rates, because a call
 * can only run on a frame and so may come up to one frame late but not early.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"

namespace {

// Frame in which something first happened, and the game time then.
struct Hit {
    // Negative values mean that it has not happened yet.
    int frame = -1;
    double time = -1.0;
};

class SchedulerTiming : public ::testing::TestWithParam<float> {
  protected:
    void run(double seconds) {
        // The margin stops the loop when the summed frame times fall just short of the target, so
        // no extra frame is run.
        while (scene.clock().time() + 1e-9 < seconds)
            scene.step(GetParam());
    }
    Hit now() { return {scene.clock().frameCount(), scene.clock().time()}; }

    eng::Scene scene;
    // Only its address matters, as the owner part of the key.
    int owner = 0;
};

TEST_P(SchedulerTiming, DelayedCallRunsInTheFirstFrameAtOrPastItsTime) {
    const float dt = GetParam();
    Hit hit;
    // One frame passes first, so the delay is measured from the time of the call and not from
    // zero.
    scene.step(dt);
    const double start = scene.clock().time();
    scene.scheduler().invoke(&owner, "later", 0.75f, [&] { hit = now(); });
    run(2.0);
    ASSERT_GE(hit.frame, 0);
    EXPECT_GE(hit.time, start + 0.75 - 1e-6);
    EXPECT_LT(hit.time, start + 0.75 + dt + 1e-6);
}

TEST_P(SchedulerTiming, SequenceWaitsAddUpToTheirTotal) {
    const float dt = GetParam();
    std::vector<double> marks;
    // A coroutine lambda reads its captures through the lambda object, so it is kept in a named
    // variable that lives while the sequence runs. Starting a temporary lambda would leave the
    // captures dangling after the first wait.
    auto seq = [&]() -> eng::Sequence {
        marks.push_back(scene.clock().time());
        co_await eng::seconds(1.0f);
        marks.push_back(scene.clock().time());
        co_await eng::seconds(1.0f);
        marks.push_back(scene.clock().time());
        co_await eng::seconds(0.5f);
        marks.push_back(scene.clock().time());
    };
    scene.scheduler().startSequence(&owner, "loading", seq());
    ASSERT_EQ(marks.size(), 1u) << "runs at once up to its first wait";
    run(4.0);
    ASSERT_EQ(marks.size(), 4u);
    // Each wait resumes within one frame of its due time; late frames do not pile up beyond that.
    EXPECT_NEAR(marks[1], 1.0, dt + 1e-6);
    // Three waits may each end up to one frame late, which at 30 frames a second allows 0.1
    // seconds in all.
    EXPECT_NEAR(marks[3], 2.5, 3 * dt + 1e-6);
    EXPECT_GE(marks[3], 2.5 - 1e-6);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SchedulerTiming,
                         ::testing::Values(1.0f / 30.0f, 1.0f / 60.0f, 1.0f / 144.0f));

TEST(Scheduler, SixtyFramesOfOneSixtiethMakeOneSecond) {
    eng::Scene scene;
    int owner = 0;
    int frame = -1;
    scene.scheduler().invoke(&owner, "one", 1.0f, [&] { frame = scene.clock().frameCount(); });
    for (int i = 0; i < 70; ++i)
        scene.step(1.0f / 60.0f);
    // Sixty float steps of 1/60 may not add up to exactly 1. The scheduler has to allow for that,
    // or the call would slip to frame 61; the ten spare frames let such a slip be seen.
    EXPECT_EQ(frame, 60);
}

TEST(Scheduler, CancelByNameStopsOnlyThatCall) {
    eng::Scene scene;
    int a = 0;
    int b = 0;
    std::vector<std::string> ran;
    // The three calls share an owner or a name in pairs, so cancelling by only half of the key
    // would remove too much.
    scene.scheduler().invoke(&a, "x", 0.1f, [&] { ran.push_back("a.x"); });
    scene.scheduler().invoke(&a, "y", 0.1f, [&] { ran.push_back("a.y"); });
    scene.scheduler().invoke(&b, "x", 0.1f, [&] { ran.push_back("b.x"); });
    scene.scheduler().cancelInvoke(&a, "x");
    EXPECT_FALSE(scene.scheduler().isInvoking(&a, "x"));
    EXPECT_TRUE(scene.scheduler().isInvoking(&b, "x"));
    for (int i = 0; i < 10; ++i)
        scene.step(1.0f / 60.0f);
    // Ten frames are about 0.17 seconds, past the delay of 0.1. The calls left run in the order
    // they were made.
    EXPECT_EQ(ran, (std::vector<std::string>{"a.y", "b.x"}));
}

TEST(Scheduler, StoppedSequenceNeverResumes) {
    eng::Scene scene;
    int owner = 0;
    int steps = 0;
    auto seq = [&]() -> eng::Sequence {
        for (;;) {
            ++steps;
            co_await eng::seconds(1.0f);
        }
    };
    scene.scheduler().startSequence(&owner, "check", seq());
    // 130 frames are about 2.17 seconds, so the body runs at 0, 1 and 2 seconds: three steps.
    for (int i = 0; i < 130; ++i)
        scene.step(1.0f / 60.0f);
    EXPECT_EQ(steps, 3);
    scene.scheduler().stopSequence(&owner, "check");
    EXPECT_FALSE(scene.scheduler().isRunning(&owner, "check"));
    // Another 200 frames are over 3 seconds, long enough for a sequence still alive to count
    // further.
    for (int i = 0; i < 200; ++i)
        scene.step(1.0f / 60.0f);
    EXPECT_EQ(steps, 3);
}

TEST(Scheduler, SequenceMayStopItself) {
    eng::Scene scene;
    int owner = 0;
    int after = 0;
    auto seq = [&]() -> eng::Sequence {
        co_await eng::nextFrame();
        // The stop comes from inside the running body, which carries on to its next co_await and
        // must not be resumed from there.
        scene.scheduler().stopSequence(&owner, "self");
        co_await eng::nextFrame();
        ++after;
    };
    scene.scheduler().startSequence(&owner, "self", seq());
    for (int i = 0; i < 5; ++i)
        scene.step(1.0f / 60.0f);
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(scene.scheduler().isRunning(&owner, "self"));
}

// Records the phase order of one frame through a component, a delayed call, sequences and a tween.
class PhaseProbe : public eng::Component {
  public:
    std::vector<std::string>* log = nullptr;

  protected:
    void update() override { log->push_back("update"); }
};

TEST(Scheduler, FrameRunsItsPhasesInOrder) {
    eng::Scene scene;
    std::vector<std::string> log;
    int owner = 0;
    scene.physicsStep = [&](float) { log.push_back("physics"); };
    scene.draw = [&] { log.push_back("draw"); };
    scene.createObject("probe")->addComponent<PhaseProbe>()->log = &log;
    // A delay of zero still waits for the scheduler's place in the frame instead of running inside
    // invoke().
    scene.scheduler().invoke(&owner, "call", 0.0f, [&] { log.push_back("delayed"); });
    auto timed = [&]() -> eng::Sequence {
        co_await eng::nextFrame();
        log.push_back("nextFrame");
    };
    auto end = [&]() -> eng::Sequence {
        co_await eng::endOfFrame();
        log.push_back("endOfFrame");
    };
    scene.step(1.0f / 60.0f);  // nextFrame waits for a later frame than the one it began in
    // Forgets the warm-up frame, so the list holds one frame only. The calls below are registered
    // anew for it.
    log.clear();
    // Neither sequence logs before its first wait, so starting them here adds nothing to the list.
    scene.scheduler().startSequence(&owner, "timed", timed());
    scene.scheduler().startSequence(&owner, "end", end());
    scene.scheduler().invoke(&owner, "call", 0.0f, [&] { log.push_back("delayed"); });
    scene.tweens().floatTo(0.0f, 1.0f, 0.0f, [&](float) {
        // Counts repeated callbacks in a row as one entry, since the test is about the order of
        // phases and not the number of tween calls. The empty check comes first because back()
        // needs an element.
        if (log.empty() || log.back() != "tween")
            log.push_back("tween");
    });
    scene.step(1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"physics", "update", "delayed", "nextFrame", "tween",
                                             "draw", "endOfFrame"}));
}

}  // namespace
