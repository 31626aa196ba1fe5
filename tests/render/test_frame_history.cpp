#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "DriverAllocations.h"
#include "SampleScene.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"

// The renderer keeps the GL state it set and the glyph atlas it sent from one frame to the
// next, and sends only what changed. A frame must look the same whatever frames came before
// it: these tests draw a sequence of different frames with one renderer and compare each with
// the same frame drawn by a renderer that drew nothing before.
namespace {

int differing(const eng::png::Picture& a, const eng::png::Picture& b) {
    if (a.rgba.size() != b.rgba.size())
        return -1;
    int n = 0;
    for (std::size_t k = 0; k < a.rgba.size(); k += 4) {
        n += a.rgba[k] != b.rgba[k] || a.rgba[k + 1] != b.rgba[k + 1] ||
             a.rgba[k + 2] != b.rgba[k + 2];
    }
    return n;
}

eng::GameObject* screen(eng::Scene& scene, const char* name) {
    eng::GameObject* root = scene.createObject(name);
    auto* rt = root->addComponent<eng::RectTransform>();
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->sizeDelta = {0.0f, 0.0f};
    return root;
}

eng::Text* caption(eng::Scene& scene, eng::GameObject* parent, eng::Vec2 at,
                   const std::string& words, float size, bool rim) {
    eng::GameObject* o = scene.createObject("Caption", parent);
    auto* rt = o->addComponent<eng::RectTransform>();
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {0.0f, 0.0f};
    rt->anchoredPosition = at;
    rt->sizeDelta = {1000.0f, 300.0f};
    auto* t = o->addComponent<eng::Text>();
    t->text = words;
    t->fontSize = size;
    t->color = {1.0f, 0.95f, 0.3f, 1.0f};
    if (rim) {
        t->outlineColor = {0.1f, 0.1f, 0.4f, 1.0f};
        t->outlineWidth = 4.0f;
    } else {
        t->outlineWidth = 0.0f;  // a soft shadow in its place
    }
    return t;
}

class FrameHistory : public ::testing::Test {
  protected:
    bool open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        return window.open("test", 320, 480, error);
    }
    // One frame of `scene` at `width` x 480 (270 fills the drawable's height with the 9:16
    // game, 320 leaves bars beside it).
    eng::png::Picture draw(eng::Renderer& r, eng::Scene& scene, int width) {
        r.render(scene, width, 480);
        return r.readPixels(width, 480);
    }
    // The frame as a renderer that drew nothing before draws it; `texts` are laid out before
    // its first frame, so their glyphs are all in the atlas it sends first.
    eng::png::Picture fresh(eng::Scene& scene, int width,
                            const std::vector<eng::Text*>& texts = {}) {
        eng::Renderer r;
        std::string e;
        EXPECT_TRUE(r.init(e)) << e;
        eng::Font::Layout layout;
        for (const eng::Text* t : texts) {
            if (t->gameObject()->activeInHierarchy())
                r.font().layout(t->text,
                                static_cast<int>(std::lround(t->fontSize * 480.0f / 1920.0f)), 0.0f,
                                layout);
        }
        draw(r, scene, width);  // the world's programs are made at the first frame
        return draw(r, scene, width);
    }

    DriverAllocations driver;
    eng::Window window;
    std::string error;
};

// The world (opaque, glass, UI) at two sizes, a loading screen (the UI alone), and a frame
// with no world at all, in an order where each one follows a frame of another kind.
TEST_F(FrameHistory, EachFrameLooksAsIfItWereTheFirst) {
    if (!open())
        GTEST_SKIP() << "no GL context here: " << error;
    eng::Scene world;
    render_sample::build(world);
    // Particles move with the renderer's own frames: two renderers would not agree.
    for (eng::ParticleSystem* p : world.components<eng::ParticleSystem>())
        p->gameObject()->setActive(false);
    world.step(1.0f / 60.0f);
    eng::Scene loading;
    {
        eng::GameObject* root = screen(loading, "Loading");
        root->addComponent<eng::Image>()->color = {0.2f, 0.5f, 0.3f, 1.0f};
        caption(loading, root, {540, 960}, "载入 Loading", 110.0f, true);
    }
    eng::Scene overlay;  // no cover and no meshes: the sky, a translucent panel and a caption
    {
        eng::GameObject* root = screen(overlay, "Overlay");
        eng::GameObject* panel = overlay.createObject("Panel", root);
        auto* rt = panel->addComponent<eng::RectTransform>();
        rt->sizeDelta = {700.0f, 500.0f};
        auto* image = panel->addComponent<eng::Image>();
        image->color = {0.0f, 0.0f, 0.0f, 0.5f};
        image->cornerRadius = 40.0f;
        caption(overlay, root, {540, 1300}, "暂停 Pause", 96.0f, false);
    }
    struct Step {
        eng::Scene* scene;
        int width;
        const char* name;
    };
    const std::vector<Step> steps = {
        {&world, 270, "world"},           {&loading, 270, "loading"},
        {&world, 320, "world, bars"},     {&overlay, 320, "overlay, bars"},
        {&world, 270, "world again"},     {&overlay, 270, "overlay"},
        {&loading, 320, "loading, bars"}, {&world, 270, "world after bars"},
    };
    std::vector<eng::png::Picture> want;
    for (const Step& s : steps)
        want.push_back(fresh(*s.scene, s.width));

    eng::Renderer renderer;
    ASSERT_TRUE(renderer.init(error)) << error;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const eng::png::Picture got = draw(renderer, *steps[i].scene, steps[i].width);
        EXPECT_EQ(differing(got, want[i]), 0) << "frame " << i << ": " << steps[i].name;
    }
}

// Texts whose glyphs come in over several frames (new characters, new sizes, so new rows of
// the atlas below the ones sent before) read every glyph right, and a frame that brings no
// new glyph sends no atlas.
TEST_F(FrameHistory, GlyphsMadeInLaterFramesShowAsTheFirstFrameShowsThem) {
    if (!open())
        GTEST_SKIP() << "no GL context here: " << error;
    eng::Scene scene;
    eng::GameObject* root = screen(scene, "Captions");
    root->addComponent<eng::Image>()->color = {0.15f, 0.2f, 0.35f, 1.0f};
    std::vector<eng::Text*> texts = {
        caption(scene, root, {540, 1650}, "Ringshot 123", 80.0f, false),
        caption(scene, root, {540, 1350}, "关卡 Level 45", 120.0f, true),
        caption(scene, root, {540, 1000}, "奖励 bonus 678", 150.0f, false),
        caption(scene, root, {540, 600}, "金币 Coins 90", 64.0f, true),
        caption(scene, root, {540, 300}, "继续 Go 3210", 133.0f, false),
    };
    for (eng::Text* t : texts)
        t->gameObject()->setActive(false);

    eng::Renderer renderer;
    ASSERT_TRUE(renderer.init(error)) << error;
    for (std::size_t shown = 1; shown <= texts.size(); ++shown) {
        texts[shown - 1]->gameObject()->setActive(true);
        const eng::png::Picture got = draw(renderer, scene, 270);
        EXPECT_GT(renderer.stats().atlasUploads, 0) << "texts shown: " << shown;
        EXPECT_EQ(differing(got, fresh(scene, 270, texts)), 0) << "texts shown: " << shown;
        draw(renderer, scene, 270);
        EXPECT_EQ(renderer.stats().atlasUploads, 0) << "the same texts again: " << shown;
    }
}

}  // namespace
