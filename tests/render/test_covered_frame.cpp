#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "DriverAllocations.h"
#include "SampleScene.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"

namespace {

// A loading screen over the sample stage: a root that fills the game area with a picture
// and a caption over it, and a badge in a later root that lies on top of both.
struct Cover {
    eng::GameObject* root = nullptr;
    eng::Image* picture = nullptr;
};

eng::GameObject* element(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                         eng::Vec2 anchorMin, eng::Vec2 anchorMax, eng::Vec2 size) {
    eng::GameObject* o = scene.createObject(name, parent);
    auto* rt = o->addComponent<eng::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->sizeDelta = size;
    return o;
}

Cover addCover(eng::Scene& scene) {
    Cover c;
    c.root = element(scene, "Loading", nullptr, {0, 0}, {1, 1}, {0, 0});
    eng::GameObject* background = element(scene, "Background", c.root, {0, 0}, {1, 1}, {0, 0});
    c.picture = background->addComponent<eng::Image>();
    c.picture->color = {0.36f, 0.55f, 0.98f, 1.0f};
    auto* caption = element(scene, "Caption", background, {0.5f, 0.5f}, {0.5f, 0.5f}, {800, 200})
                        ->addComponent<eng::Text>();
    caption->text = "加载中...";
    caption->fontSize = 90.0f;
    auto* badge = element(scene, "Badge", nullptr, {0.5f, 0.2f}, {0.5f, 0.2f}, {200, 200})
                      ->addComponent<eng::Image>();
    badge->sprite = "circle";
    badge->color = {1.0f, 0.8f, 0.1f, 1.0f};
    return c;
}

class CoveredFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!window.open("test", 270, 480, error))
            GTEST_SKIP() << "no GL context here: " << error;
        ASSERT_TRUE(renderer.init(error)) << error;
        render_sample::build(scene);
        cover = addCover(scene);
        for (int i = 0; i < 5; ++i)
            scene.step(1.0f / 60.0f);
    }
    eng::png::Picture draw(bool skipCovered) {
        renderer.skipCovered = skipCovered;
        renderer.render(scene, window.drawableWidth(), window.drawableHeight());
        return renderer.readPixels(window.drawableWidth(), window.drawableHeight());
    }

    DriverAllocations driver;
    eng::Window window;
    eng::Renderer renderer;
    eng::Scene scene;
    Cover cover;
    std::string error;
};

// Under an opaque picture over the whole area nothing of the stage is drawn, and the frame
// is the one that drawing everything gives, to the last pixel.
TEST_F(CoveredFrame, WhatTheCoverHidesIsNotDrawnAndThePictureStaysTheSame) {
    const eng::png::Picture everything = draw(false);
    const eng::Renderer::Stats all = renderer.stats();
    const eng::png::Picture covered = draw(true);
    const eng::Renderer::Stats skipped = renderer.stats();

    EXPECT_FALSE(all.covered);
    EXPECT_GT(all.meshes, 10);
    EXPECT_TRUE(skipped.covered);
    EXPECT_EQ(skipped.meshes, 0);
    EXPECT_EQ(skipped.particles, 0);
    EXPECT_EQ(skipped.texts, 1) << "the caption over the cover, not the level caption under it";
    EXPECT_EQ(skipped.uiImages, 2) << "the cover and the badge above it";
    EXPECT_LT(skipped.drawCalls, all.drawCalls / 4);
    ASSERT_EQ(everything.rgba.size(), covered.rgba.size());
    EXPECT_TRUE(everything.rgba == covered.rgba);
}

// A renderer whose first frames are covered has made nothing of the world yet; when the cover
// goes, the world shows as it does for a renderer that drew it all along.
TEST_F(CoveredFrame, TheWorldShowsWhenTheCoverGoes) {
    draw(true);
    draw(true);
    EXPECT_TRUE(renderer.stats().covered);
    cover.root->setActive(false);
    const eng::png::Picture uncovered = draw(true);
    EXPECT_FALSE(renderer.stats().covered);
    EXPECT_GT(renderer.stats().meshes, 10);

    eng::Renderer fresh;
    ASSERT_TRUE(fresh.init(error)) << error;
    fresh.skipCovered = false;
    fresh.render(scene, window.drawableWidth(), window.drawableHeight());
    const eng::png::Picture always =
        fresh.readPixels(window.drawableWidth(), window.drawableHeight());
    EXPECT_TRUE(always.rgba == uncovered.rgba);
}

// A picture that lets anything through, or leaves one pixel of the area, hides nothing.
struct NotACover {
    const char* name;
    void (*change)(Cover&);
};

class NotCovered : public CoveredFrame, public ::testing::WithParamInterface<NotACover> {};

TEST_P(NotCovered, APictureThatDoesNotHideEverythingHidesNothing) {
    GetParam().change(cover);
    const eng::png::Picture everything = draw(false);
    const eng::png::Picture drawn = draw(true);
    EXPECT_FALSE(renderer.stats().covered);
    EXPECT_GT(renderer.stats().meshes, 10);
    EXPECT_TRUE(everything.rgba == drawn.rgba);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, NotCovered,
    ::testing::Values(
        NotACover{"seeThrough", [](Cover& c) { c.picture->color.a = 0.98f; }},
        NotACover{"roundedCorners", [](Cover& c) { c.picture->cornerRadius = 8.0f; }},
        NotACover{"roundSprite", [](Cover& c) { c.picture->sprite = "circle"; }},
        NotACover{"filledPartWay",
                  [](Cover& c) {
                      c.picture->fillMethod = eng::Image::FillMethod::Horizontal;
                      c.picture->fillAmount = 0.99f;
                  }},
        NotACover{
            "onePixelShort",
            [](Cover& c) {
                c.picture->gameObject()->getComponent<eng::RectTransform>()->sizeDelta = {0, -2};
            }},
        NotACover{"turned",
                  [](Cover& c) {
                      c.picture->gameObject()->setLocalEulerAngles({0, 0, 1});
                  }},
        NotACover{"disabled", [](Cover& c) { c.picture->setEnabled(false); }}),
    [](const ::testing::TestParamInfo<NotACover>& info) { return std::string(info.param.name); });

}  // namespace
