#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"

namespace {

class Drawn : public eng::Component {
  public:
    explicit Drawn(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
};
class DrawnToo : public Drawn {
  public:
    using Drawn::Drawn;
};
class Other : public eng::Component {};

template <class T>
std::string tags(const std::vector<T*>& list) {
    std::string out;
    for (const T* t : list)
        out += t->tag;
    return out;
}

// The kept lists follow every change a frame can make: components added (also of a derived
// type), objects and components turned off and on again (back in creation order), objects
// destroyed (gone from the live list at once, from the full list at the end of the frame),
// and a list asked for first after its components exist.
TEST(ComponentLists, FollowAddEnableDisableAndDestroyInCreationOrder) {
    eng::Scene scene;
    eng::GameObject* root = scene.createObject("root");
    eng::GameObject* a = scene.createObject("a", root);
    a->addComponent<Drawn>("a");
    a->addComponent<Other>();
    const std::vector<Drawn*>& live = scene.liveComponents<Drawn>();
    const std::vector<Drawn*>& all = scene.components<Drawn>();
    EXPECT_EQ(tags(live), "a");

    eng::GameObject* b = scene.createObject("b", root);
    Drawn* bd = b->addComponent<DrawnToo>("b");
    eng::GameObject* c = scene.createObject("c");
    Drawn* cd = c->addComponent<Drawn>("c");
    EXPECT_EQ(tags(live), "abc");

    bd->setEnabled(false);
    EXPECT_EQ(tags(live), "ac");
    EXPECT_EQ(tags(all), "abc");
    root->setActive(false);
    EXPECT_EQ(tags(live), "c");
    bd->setEnabled(true);
    EXPECT_EQ(tags(live), "c") << "its object is still inactive";
    root->setActive(true);
    EXPECT_EQ(tags(live), "abc");

    scene.destroy(a);
    EXPECT_EQ(tags(live), "bc");
    EXPECT_EQ(tags(all), "abc") << "destroyed at the end of the frame";
    scene.step(0.016f);
    EXPECT_EQ(tags(all), "bc");

    cd->setEnabled(false);
    const std::vector<DrawnToo*>& derived = scene.liveComponents<DrawnToo>();
    EXPECT_EQ(tags(derived), "b") << "made late, from the components already there";
    EXPECT_EQ(tags(scene.components<DrawnToo>()), "b");
    b->setActive(false);
    EXPECT_TRUE(derived.empty());
    cd->setEnabled(true);
    b->setActive(true);
    EXPECT_EQ(tags(live), "bc");
    EXPECT_EQ(scene.liveComponents<Other>().size(), 0u);
}

}  // namespace
