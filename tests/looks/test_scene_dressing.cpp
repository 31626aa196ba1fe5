/*
 * Checks three scene components in small scenes built by hand, without the full game. Each test
 * creates objects, sets the component's fields, and then steps the scene once, which is enough for
 * the component to do its work. The results are read back from the objects' materials, their
 * active flags or the global shader values.
 */
#include <gtest/gtest.h>

#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/ShaderGlobals.h"
#include "looks/RoadControlForControl.h"
#include "looks/SetGradientColors.h"
#include "looks/ShaderLightingData.h"

namespace {

TEST(SceneDressing, GradientPaintsOnlyItsOwnObject) {
    eng::Scene scene;
    // Both objects start with this one material, so painting in place would also recolour the
    // second object.
    const eng::MaterialPtr shared = eng::makeMaterial("sky", {1, 1, 1, 1}, "gradient");
    shared->colors["_GradientTopColor"] = {0.2f, 0.4f, 0.9f, 1.0f};
    eng::GameObject* painted = scene.createObject("painted");
    painted->addComponent<eng::MeshRenderer>()->material = shared;
    painted->addComponent<SetGradientColors>();
    eng::GameObject* other = scene.createObject("other");
    other->addComponent<eng::MeshRenderer>()->material = shared;
    scene.step(1.0f / 60.0f);

    const eng::MaterialPtr own = painted->getComponent<eng::MeshRenderer>()->material;
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->colors.at("_GradientTopColor"), eng::Color(0, 0, 0, 1));
    const eng::Color yellow = own->colors.at("_GradientBottomColor");
    EXPECT_NEAR(yellow.g, 235.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(yellow.b, 4.0f / 255.0f, 1e-6f);
    EXPECT_EQ(shared->colors.at("_GradientTopColor"), eng::Color(0.2f, 0.4f, 0.9f, 1.0f));
    EXPECT_EQ(other->getComponent<eng::MeshRenderer>()->material, shared);
}

TEST(SceneDressing, EndlessRoadsHideUnlessInDevelopment) {
    // A new scene for each pass keeps the pieces hidden by the first pass out of the second.
    for (const bool development : {false, true}) {
        eng::Scene scene;
        eng::GameObject* level = scene.createObject("level");
        eng::GameObject* endless = scene.createObject("endless");
        auto* control = scene.createObject("roads")->addComponent<RoadControlForControl>();
        control->developmentMode = development;
        // The null entry after the endless piece checks that an empty slot in the list is skipped
        // and does not stop the step.
        control->roadsSequences.push_back({{level}, {endless, nullptr}});
        scene.step(1.0f / 60.0f);
        EXPECT_TRUE(level->activeSelf());
        EXPECT_EQ(endless->activeSelf(), development);
    }
}

TEST(SceneDressing, LightingValuesBecomeShaderGlobals) {
    // Shader globals are static and outlive a scene, so values left by an earlier test are cleared
    // first.
    eng::ShaderGlobals::clear();
    eng::Scene scene;
    auto* lighting = scene.createObject("lighting")->addComponent<ShaderLightingData>();
    lighting->shadowFalloff = 0.8f;
    scene.step(1.0f / 60.0f);
    // The fallback of 0.0 differs from the 0.8 set above, so a value that was never published
    // fails the check.
    EXPECT_EQ(eng::ShaderGlobals::getFloat(ShaderLightingData::kShadowFalloff, 0.0f), 0.8f);
    EXPECT_EQ(eng::ShaderGlobals::getColor(ShaderLightingData::kShadowColor, {}),
              lighting->shadowColor);
}

}  // namespace
