// Which components update in a frame, and in what order, as activation changes under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Scene.h"

namespace {

using Log = std::vector<std::string>;

// Logs its start and updates; runs an optional action during its update.
class Tagged : public eng::Component {
  public:
    Tagged(Log* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    std::function<void()> onUpdate;

  protected:
    // The dot marks a start entry, and frame() drops whatever contains one, so a tag must not
    // contain a dot itself.
    void start() override { log_->push_back(tag_ + ".start"); }
    void update() override {
        // Logged before the action runs, so the log shows the order of the pass whatever the
        // action switches or destroys.
        log_->push_back(tag_);
        if (onUpdate)
            onUpdate();
    }

  private:
    Log* log_;
    std::string tag_;
};

// Has a start but no update of its own.
class StartOnly : public eng::Component {
  public:
    explicit StartOnly(Log* log) : log_(log) {}

  protected:
    void start() override { log_->push_back("startOnly.start"); }

  private:
    Log* log_;
};

struct UpdateOrder : ::testing::Test {
    eng::Scene scene;
    Log log;

    Tagged* make(const std::string& tag, eng::GameObject* parent = nullptr) {
        return scene.createObject(tag, parent)->addComponent<Tagged>(&log, tag);
    }
    // The updates of one frame, starts left out.
    Log frame() {
        // Clearing first drops what earlier steps logged, so the result covers this one frame. The
        // starts stay in `log`, where a test can still read them.
        log.clear();
        scene.step(0.016f);
        Log updates;
        for (const std::string& entry : log) {
            if (entry.find('.') == std::string::npos)
                updates.push_back(entry);
        }
        return updates;
    }
};

TEST_F(UpdateOrder, ReenabledComponentsKeepTheirPlaceInCreationOrder) {
    Tagged* a = make("a");
    make("b");
    Tagged* c = make("c");
    // Runs the starts and first updates, so the changes below act on components already in the
    // pass.
    frame();
    a->setEnabled(false);
    c->gameObject()->setActive(false);
    EXPECT_EQ(frame(), (Log{"b"}));
    // Switched back on in the order c, a, so the expected a, b, c can only come from creation
    // order.
    c->gameObject()->setActive(true);
    a->setEnabled(true);
    EXPECT_EQ(frame(), (Log{"a", "b", "c"}));
}

TEST_F(UpdateOrder, ChangesDuringThePassTakeEffectForComponentsNotYetRun) {
    Tagged* a = make("a");
    Tagged* b = make("b");
    Tagged* c = make("c");
    Tagged* d = make("d");
    frame();
    d->setEnabled(false);
    // b turns on the later d, turns off the later c and the earlier a.
    b->onUpdate = [&] {
        d->setEnabled(true);
        c->setEnabled(false);
        a->setEnabled(false);
        b->onUpdate = nullptr;
    };
    // a had its turn before b switched it off, so it is missing only from the next frame. c and d
    // come after b and feel the change at once.
    EXPECT_EQ(frame(), (Log{"a", "b", "d"}));
    EXPECT_EQ(frame(), (Log{"b", "d"}));
}

TEST_F(UpdateOrder, DestroyedBeforeItsTurnDoesNotRun) {
    Tagged* a = make("a");
    Tagged* b = make("b");
    frame();
    a->onUpdate = [&] { scene.destroy(b->gameObject()); };
    EXPECT_EQ(frame(), (Log{"a"}));
    a->onUpdate = nullptr;
    EXPECT_EQ(frame(), (Log{"a"}));
}

// Many components switched off, some destroyed while off, the rest back on, and enough new
// ones that the list must grow: each live one runs once a frame, in creation order.
TEST_F(UpdateOrder, ManyLeavingAndComingBackKeepCreationOrder) {
    std::vector<Tagged*> all;
    for (int i = 0; i < 300; ++i)
        all.push_back(make(std::to_string(i)));
    frame();
    // Switches off the even numbers. Of these, multiples of 6 are then destroyed, those with
    // remainder 2 come back, and those with remainder 4 stay off until later.
    for (int i = 0; i < 300; i += 2)
        all[static_cast<std::size_t>(i)]->setEnabled(false);
    for (int i = 0; i < 300; i += 6)
        scene.destroy(all[static_cast<std::size_t>(i)]->gameObject());
    frame();
    for (int i = 2; i < 300; i += 6)
        all[static_cast<std::size_t>(i)]->setEnabled(true);
    for (int i = 300; i < 700; ++i)
        make(std::to_string(i));
    frame();  // the new ones start
    Log expected;
    for (int i = 0; i < 700; ++i) {
        // Live now are the 400 new ones, the 150 odd ones and the 50 with remainder 2, so 600
        // entries in all.
        if (i >= 300 || i % 2 == 1 || i % 6 == 2)
            expected.push_back(std::to_string(i));
    }
    EXPECT_EQ(frame(), expected);
    for (int i = 4; i < 300; i += 6)
        all[static_cast<std::size_t>(i)]->setEnabled(true);
    // Each returning number goes in just before its odd successor, which was never switched off
    // and so is always found: 4 before 5, up to 298 before 299.
    for (int i = 4; i < 300; i += 6)
        expected.insert(std::find(expected.begin(), expected.end(), std::to_string(i + 1)),
                        std::to_string(i));
    EXPECT_EQ(frame(), expected);
}

TEST_F(UpdateOrder, ActivationFollowsTheWholeAncestry) {
    eng::GameObject* root = scene.createObject("root");
    eng::GameObject* mid = scene.createObject("mid", root);
    make("leaf", mid);
    eng::GameObject* other = scene.createObject("other");
    frame();

    root->setActive(false);
    EXPECT_EQ(frame(), Log{});
    // Switched off while the root is off too, so that turning the root back on is not enough to
    // wake the leaf.
    mid->setActive(false);
    root->setActive(true);
    EXPECT_EQ(frame(), Log{}) << "the middle object is still off";
    mid->setActive(true);
    EXPECT_EQ(frame(), (Log{"leaf"}));

    other->setActive(false);
    // The leaf goes quiet here through the new parent alone; no object above it is switched after
    // the move.
    mid->setParent(other);
    EXPECT_EQ(frame(), Log{}) << "moved under an inactive parent";
    other->setActive(true);
    EXPECT_EQ(frame(), (Log{"leaf"}));
    mid->setParent(root);
    root->setActive(false);
    EXPECT_EQ(frame(), Log{}) << "moved back under the root, now off";
}

TEST_F(UpdateOrder, StartComesOnceBeforeTheFirstUpdateOfTheFirstActiveFrame) {
    eng::GameObject* holder = scene.createObject("holder");
    holder->setActive(false);
    holder->addComponent<StartOnly>(&log);
    Tagged* t = holder->addComponent<Tagged>(&log, "t");
    // Steps the scene directly instead of through frame(), which would hide the start entries this
    // test is about.
    scene.step(0.016f);
    EXPECT_TRUE(log.empty()) << "inactive: no start yet";

    holder->setActive(true);
    scene.step(0.016f);
    // Both starts come before the update, in the order the components were added.
    EXPECT_EQ(log, (Log{"startOnly.start", "t.start", "t"}));

    log.clear();
    holder->setActive(false);
    holder->setActive(true);
    t->setEnabled(false);
    t->setEnabled(true);
    scene.step(0.016f);
    EXPECT_EQ(log, (Log{"t"})) << "no second start after a re-enable";
}

TEST_F(UpdateOrder, ComponentMadeMidFrameUnderAnInactiveParentWaitsForActivation) {
    eng::GameObject* off = scene.createObject("off");
    off->setActive(false);
    Tagged* late = nullptr;
    Tagged* maker = make("maker");
    maker->onUpdate = [&] {
        late = make("late", off);
        maker->onUpdate = nullptr;
    };
    EXPECT_EQ(frame(), (Log{"maker"}));
    EXPECT_EQ(frame(), (Log{"maker"}));
    off->setActive(true);
    // The new component updates in the very frame after its parent is switched on. Its start is
    // logged too, but frame() leaves it out.
    EXPECT_EQ(frame(), (Log{"maker", "late"}));
    ASSERT_NE(late, nullptr);
}

}  // namespace
