/*
 * Checks the life of scene objects and components, and the arithmetic of their transforms. The
 * life-cycle tests attach components that write each call into a shared list, drive the scene with
 * step(), and compare the whole list, so extra calls fail as well as missing ones. The transform
 * tests need no steps: positions and angles can be read back as soon as they are set.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Scene.h"

namespace {

// Writes "tag.event" for each life-cycle call. The list is borrowed and must outlive the scene,
// since calls can still come while objects are being destroyed; the tests therefore declare the
// list before the scene.
class Recorder : public eng::Component {
  public:
    explicit Recorder(std::vector<std::string>* log, std::string tag)
        : log_(log), tag_(std::move(tag)) {}

  protected:
    void awake() override { log_->push_back(tag_ + ".awake"); }
    void start() override { log_->push_back(tag_ + ".start"); }
    void update() override { log_->push_back(tag_ + ".update"); }
    void onEnable() override { log_->push_back(tag_ + ".enable"); }
    void onDisable() override { log_->push_back(tag_ + ".disable"); }
    void onDestroy() override { log_->push_back(tag_ + ".destroy"); }

  private:
    std::vector<std::string>* log_;
    std::string tag_;
};

// Creates another component during its first update.
class Spawner : public eng::Component {
  public:
    std::vector<std::string>* log = nullptr;

  protected:
    // Runs its body once; without the flag, a new "late" object would appear every frame and the
    // expected list would not hold.
    void update() override {
        if (spawned_)
            return;
        spawned_ = true;
        gameObject()->scene().createObject("late")->addComponent<Recorder>(log, "late");
    }

  private:
    bool spawned_ = false;
};

TEST(Scene, LifecycleCallsComeInOrder) {
    std::vector<std::string> log;
    {
        // The inner block ends the scene before the list is compared, so a second destroy call at
        // teardown would show up too.
        eng::Scene scene;
        eng::GameObject* o = scene.createObject("a");
        o->addComponent<Recorder>(&log, "a");
        scene.step(0.016f);
        scene.step(0.016f);
        o->setActive(false);
        // An inactive object adds nothing in this frame. Switching it on again gives a second
        // enable but no second start.
        scene.step(0.016f);
        o->setActive(true);
        // Destroyed before the next step, the object gets disable and destroy but no further
        // update.
        scene.destroy(o);
        scene.step(0.016f);
    }
    EXPECT_EQ(log,
              (std::vector<std::string>{"a.awake", "a.enable", "a.start", "a.update", "a.update",
                                        "a.disable", "a.enable", "a.disable", "a.destroy"}));
}

TEST(Scene, ComponentMadeDuringUpdateAwakesAtOnceAndStartsBeforeItsFirstUpdate) {
    std::vector<std::string> log;
    eng::Scene scene;
    // The list is set after addComponent has returned, which is early enough because Spawner reads
    // it only in update().
    scene.createObject("spawner")->addComponent<Spawner>()->log = &log;
    scene.step(0.016f);
    // The new component is awake within the frame that made it, but its start and first update
    // wait for the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"late.awake", "late.enable"}));
    scene.step(0.016f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"late.awake", "late.enable", "late.start", "late.update"}));
}

TEST(Scene, DestructionIsDeferredToTheEndOfTheFrame) {
    eng::Scene scene;
    eng::GameObject* parent = scene.createObject("parent");
    scene.createObject("child", parent);
    scene.destroy(parent);
    EXPECT_TRUE(parent->isDestroyed());
    // Destroying the parent hides the child from find() at once, though both objects stay owned
    // until the step.
    EXPECT_EQ(scene.find("child"), nullptr);
    EXPECT_EQ(scene.objects().size(), 2u) << "still owned until the frame ends";
    scene.step(0.016f);
    EXPECT_TRUE(scene.objects().empty());
}

TEST(Scene, InactiveParentHidesChildrenFromUpdates) {
    std::vector<std::string> log;
    eng::Scene scene;
    eng::GameObject* parent = scene.createObject("p");
    eng::GameObject* child = scene.createObject("c", parent);
    child->addComponent<Recorder>(&log, "c");
    parent->setActive(false);
    // Drops the calls made by adding and deactivating, so that only the step is judged.
    log.clear();
    scene.step(0.016f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // The child keeps its own active flag; only the combined state follows the parent.
    EXPECT_TRUE(child->activeSelf());
}

TEST(Scene, FrameTimeIsCappedAtAThirdOfASecond) {
    eng::Scene scene;
    // Of the 2 seconds asked for, only a third of a second reaches both the frame time and the
    // running clock.
    scene.step(2.0f);
    EXPECT_FLOAT_EQ(scene.clock().deltaTime(), 1.0f / 3.0f);
    EXPECT_NEAR(scene.clock().time(), 1.0 / 3.0, 1e-6);
}

TEST(Transform, WorldPositionFollowsParentRotationAndScale) {
    eng::Scene scene;
    eng::GameObject* parent = scene.createObject("p");
    parent->setPosition({0, 0, 10});
    parent->setLocalEulerAngles({0, 90, 0});
    parent->setLocalScale(eng::Vec3(2.0f));
    eng::GameObject* child = scene.createObject("c", parent);
    child->setLocalPosition({0, 0, 1});
    // Scale comes first, then rotation, then the parent's position: (0, 0, 1) becomes (0, 0, 2),
    // turns about y to (2, 0, 0) and ends at (2, 0, 10).
    const eng::Vec3 p = child->position();
    EXPECT_NEAR(p.x, 2.0f, 1e-5);
    EXPECT_NEAR(p.z, 10.0f, 1e-5);
    // Setting a world position has to undo the parent's transform to find the local one.
    child->setPosition({0, 0, 0});
    EXPECT_NEAR(child->position().z, 0.0f, 1e-5);
}

struct EulerCase {
    eng::Vec3 in;
    eng::Vec3 expected;
};

// Readable test names: the angles in, not the bytes of the case.
void PrintTo(const EulerCase& c, std::ostream* os) {
    *os << "(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
}

class EulerReadBack : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerReadBack, DecomposesCanonically) {
    const eng::Vec3 out = eng::eulerFromQuat(eng::quatFromEuler(GetParam().in));
    for (int i = 0; i < 3; ++i) {
        // Compares around the circle: 359.9995 against 0 differs by 0.0005, not by nearly 360.
        const float d = std::fmod(std::fabs(out[i] - GetParam().expected[i]), 360.0f);
        EXPECT_LT(std::min(d, 360.0f - d), 1e-3f) << "axis " << i << " got " << out[i];
    }
}

// The first case comes back as different angles for the same rotation: an x of 180 becomes 0 while
// y and z each turn by 180. The others bring angles into 0 to 360, such as -30 to 330.
INSTANTIATE_TEST_SUITE_P(Cases, EulerReadBack,
                         ::testing::Values(EulerCase{{180, 0, -90}, {0, 180, 90}},
                                           EulerCase{{0, 0, -30}, {0, 0, 330}},
                                           EulerCase{{10, 20, 30}, {10, 20, 30}},
                                           EulerCase{{0, 0, 370}, {0, 0, 10}},
                                           EulerCase{{-20, 0, 0}, {340, 0, 0}}));

TEST(Transform, EulerOrderIsZThenXThenY) {
    // Ry(90) * Rx(90) applied to +z: Rx(90) takes +z to -y, and Ry leaves -y alone.
    const eng::Vec3 v = eng::quatFromEuler({90, 90, 0}) * eng::Vec3(0, 0, 1);
    EXPECT_NEAR(v.y, -1.0f, 1e-5);
    // Rz first: +x goes to +y under Rz(90), then Rx(90) takes +y to +z.
    const eng::Vec3 w = eng::quatFromEuler({90, 0, 90}) * eng::Vec3(1, 0, 0);
    EXPECT_NEAR(w.z, 1.0f, 1e-5);
}

}  // namespace
