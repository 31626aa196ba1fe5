// Where the game's scene places its dressing, and what that dressing does once play is ready.
#include <gtest/gtest.h>

#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "looks/RoadControlForControl.h"
#include "looks/SetGradientColors.h"
#include "looks/WireframeCam.h"
#include "support/GameFixture.h"

namespace {

class DressingInScene : public GameFixture {};

// The result is a reference to the renderer's own field, so it follows a later change of material;
// a test that needs the earlier one has to copy it first. The object must carry a MeshRenderer,
// because the pointer is used without a check.
const eng::MaterialPtr& materialOf(eng::GameObject* o) {
    return o->getComponent<eng::MeshRenderer>()->material;
}

// Both states are checked: the pieces start out active in the built scene and are inactive once
// play is ready. Without the first half, pieces authored as hidden would pass without the switch
// doing any work.
TEST_F(DressingInScene, TheRoadHidesOnlyItsEndlessPieces) {
    build();
    eng::GameObject* road = scene->find("midCyclinder");
    ASSERT_NE(road, nullptr);
    const auto* control = road->getComponent<RoadControlForControl>();
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(control->developmentMode);
    ASSERT_EQ(control->roadsSequences.size(), 1u);
    const RoadSequences& group = control->roadsSequences.front();
    ASSERT_EQ(group.roadsForLevels.size(), 1u);
    EXPECT_EQ(group.roadsForLevels.front(), road);
    ASSERT_FALSE(group.roadsForEndless.empty());
    for (eng::GameObject* piece : group.roadsForEndless) {
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(piece->activeSelf()) << "authored visible, hidden by the switch";
    }

    runUntil(kReady);
    EXPECT_TRUE(road->activeInHierarchy());
    for (eng::GameObject* piece : group.roadsForEndless)
        EXPECT_FALSE(piece->activeInHierarchy()) << piece->name();
}

TEST_F(DressingInScene, TheGatePostsAreHazardPaintedAndTheirFootingsKeepTheMaterial) {
    build();
    const char* const posts[] = {"GatePostLeft", "GatePostRight"};
    const char* const footings[] = {"GateFootingLeft", "GateFootingRight"};
    eng::GameObject* footing = scene->find(footings[0]);
    ASSERT_NE(footing, nullptr);
    // This copies the pointer before play starts, so it still names the shared material after the
    // posts have swapped theirs.
    const eng::MaterialPtr authored = materialOf(footing);
    ASSERT_NE(authored, nullptr);
    for (const char* name : posts) {
        eng::GameObject* post = scene->find(name);
        ASSERT_NE(post, nullptr) << name;
        EXPECT_NE(post->getComponent<SetGradientColors>(), nullptr) << name;
        EXPECT_EQ(materialOf(post), authored) << "posts and footings share one material";
    }
    // The colours are kept by value, so an edit made in place to the shared material shows up in
    // the last two checks.
    const eng::Color authoredTop = authored->colors.at("_GradientTopColor");
    const eng::Color authoredBottom = authored->colors.at("_GradientBottomColor");

    runUntil(kReady);
    for (const char* name : posts) {
        const eng::MaterialPtr own = materialOf(scene->find(name));
        // Pointers are compared here, not colours: a post that painted the shared material
        // directly would fail, since the footings would change with it.
        ASSERT_NE(own, authored) << name;
        EXPECT_EQ(own->colors.at("_GradientTopColor"), eng::Color(0, 0, 0, 1)) << name;
        const eng::Color yellow = own->colors.at("_GradientBottomColor");
        // The bottom colour is written as bytes over 255, so green is about 0.9216 and blue about
        // 0.0157; the small tolerance covers float rounding.
        EXPECT_NEAR(yellow.r, 1.0f, 1e-6f) << name;
        EXPECT_NEAR(yellow.g, 235.0f / 255.0f, 1e-6f) << name;
        EXPECT_NEAR(yellow.b, 4.0f / 255.0f, 1e-6f) << name;
    }
    // Each post has a copy of its own, so repainting one cannot change the other.
    EXPECT_NE(materialOf(scene->find(posts[0])), materialOf(scene->find(posts[1])));
    for (const char* name : footings) {
        eng::GameObject* f = scene->find(name);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(materialOf(f), authored) << name;
    }
    EXPECT_EQ(authored->colors.at("_GradientTopColor"), authoredTop);
    EXPECT_EQ(authored->colors.at("_GradientBottomColor"), authoredBottom);
}

// The component has to be present yet disabled. The check comes after the run to kReady, so
// anything that enabled it during start-up would be caught.
TEST_F(DressingInScene, TheMainCameraCarriesTheWireframeViewSwitchedOff) {
    build();
    runUntil(kReady);
    eng::GameObject* camera = scene->find("Main Camera");
    ASSERT_NE(camera, nullptr);
    const auto* wireframe = camera->getComponent<WireframeCam>();
    ASSERT_NE(wireframe, nullptr);
    EXPECT_FALSE(wireframe->isActiveAndEnabled());
}

}  // namespace
