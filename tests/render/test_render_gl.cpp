#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>

#include "DriverAllocations.h"
#include "SampleScene.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"

namespace {

std::array<int, 3> pixel(const eng::png::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

void expectColor(const eng::png::Picture& p, int x, int y, eng::Color c, int tolerance = 6) {
    const auto got = pixel(p, x, y);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[static_cast<std::size_t>(k)], c[k] * 255.0f, tolerance)
            << "channel " << k << " at " << x << "," << y;
}

// A window of the asked size with a renderer on it; the test is skipped where this machine
// cannot make a GL context.
class RenderGl : public ::testing::Test {
  protected:
    // Returns false with `error` set when there is no context here.
    bool open(int width, int height) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!window.open("test", width, height, error))
            return false;
        initialised = renderer.init(error);
        return true;
    }
    void draw(eng::Scene& scene) {
        renderer.render(scene, window.drawableWidth(), window.drawableHeight());
    }
    eng::png::Picture pixels() const {
        return renderer.readPixels(window.drawableWidth(), window.drawableHeight());
    }

    DriverAllocations driver;
    eng::Window window;
    eng::Renderer renderer;
    std::string error;
    bool initialised = false;
};

// Draws the sample stage offscreen (written to tmp/sample.png for a look) and checks what
// can be told from single pixels: the background's two ends, the UI's rounded corners and
// radial fill, and what was drawn.
TEST_F(RenderGl, SampleStage) {
    if (!open(540, 960))
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    // A picture of four quarters: red and green on top, blue and white below.
    const std::string textures = std::string(RINGSHOT_TEST_TMP) + "/textures";
    std::filesystem::create_directories(textures);
    eng::png::Picture checker{8, 8, {}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            static const std::uint8_t quarters[4][4] = {
                {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
            const auto& q = quarters[(y / 4) * 2 + x / 4];
            checker.rgba.insert(checker.rgba.end(), q, q + 4);
        }
    }
    ASSERT_TRUE(eng::png::writeFile(textures + "/sample_picture.png", checker, error)) << error;
    renderer.setTextureDirectory(textures);
    eng::Scene scene;
    render_sample::build(scene);
    for (int i = 0; i < 20; ++i) {
        scene.step(1.0f / 60.0f);
        draw(scene);
    }
    EXPECT_EQ(renderer.stats().meshes, 12 + 6 + 1 + 1 + 1 + 1);
    EXPECT_EQ(renderer.stats().translucent, 12);
    EXPECT_EQ(renderer.stats().texts, 1);
    EXPECT_GT(renderer.stats().particles, 0);

    const eng::png::Picture p = pixels();
    std::filesystem::create_directories(RINGSHOT_TEST_TMP);
    ASSERT_TRUE(eng::png::writeFile(std::string(RINGSHOT_TEST_TMP) + "/sample.png", p, error));

    // Above "_TopLine" the top colour, below "_BottomLine" the bottom one.
    expectColor(p, 5, 5, {0.36f, 0.55f, 0.98f, 1.0f});
    expectColor(p, 2, 955, {0.93f, 0.75f, 0.92f, 1.0f});
    // The level pill: white inside, the sky outside its rounded corner.
    const auto inside = pixel(p, 190, 75);
    EXPECT_GT(inside[0], 225);
    const auto corner = pixel(p, 181, 48);
    EXPECT_LT(corner[0], 150);
    // The meter at the bottom is filled clockwise from the top to 70%: its right side is
    // orange, its upper left quarter is not.
    expectColor(p, 300, 860, {1.0f, 0.7f, 0.2f, 1.0f}, 4);
    const auto wedge = pixel(p, 245, 835);
    EXPECT_GT(wedge[2], 200) << "the unfilled wedge shows what lies behind";
    // The picture plane reads the right way up and round: red top left, white bottom right.
    const auto topLeft = pixel(p, 410, 140);
    EXPECT_GT(topLeft[0], 150);
    EXPECT_LT(topLeft[1], 100);
    EXPECT_LT(topLeft[2], 100);
    const auto bottomRight = pixel(p, 452, 185);
    EXPECT_GT(bottomRight[0], 180);
    EXPECT_GT(bottomRight[1], 180);
    EXPECT_GT(bottomRight[2], 180);
}

TEST_F(RenderGl, AWiderSurfaceGetsBarsBesideTheGame) {
    if (!open(800, 600))
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    eng::Scene scene;
    render_sample::build(scene);
    scene.step(1.0f / 60.0f);
    draw(scene);
    const eng::Viewport v = renderer.viewport();
    EXPECT_EQ(v.height, window.drawableHeight());
    EXPECT_NEAR(static_cast<float>(v.width) / static_cast<float>(v.height), 9.0f / 16.0f, 0.01f);
    const eng::png::Picture p = pixels();
    expectColor(p, v.x / 2, 5, {0.0f, 0.0f, 0.0f, 1.0f}, 0);
    expectColor(p, v.x + v.width + 3, p.height - 5, {0.0f, 0.0f, 0.0f, 1.0f}, 0);
    expectColor(p, v.x + 3, 3, {0.36f, 0.55f, 0.98f, 1.0f});  // the sky, just inside the area
}

// On a surface with bars, a world point's screen pixel is where the object there is drawn.
TEST_F(RenderGl, AWorldPointShowsWhereItsObjectIsDrawn) {
    if (!open(800, 600))
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    eng::Scene scene;
    scene.createObject("Main Camera");
    eng::GameObject* box = scene.createObject("box");
    box->setPosition({1.2f, 1.6f, 8.0f});
    box->setLocalScale(eng::Vec3(0.3f));
    auto* r = box->addComponent<eng::MeshRenderer>();
    r->mesh = "cube";
    r->material = eng::makeMaterial("red", {1.0f, 0.0f, 0.0f, 1.0f}, "unlit");
    scene.step(1.0f / 60.0f);
    draw(scene);
    const eng::png::Picture p = pixels();

    const auto at = renderer.screenPoint(scene, box->position());
    ASSERT_TRUE(at.has_value());
    // Up and to the right of the middle of the game area.
    const eng::Viewport v = renderer.viewport();
    EXPECT_GT(at->x, static_cast<float>(v.x + v.width / 2));
    EXPECT_LT(at->y, static_cast<float>(p.height / 2));
    expectColor(p, static_cast<int>(at->x), static_cast<int>(at->y), {1.0f, 0.0f, 0.0f, 1.0f}, 3);
    EXPECT_FALSE(renderer.screenPoint(scene, {0.0f, 0.0f, -5.0f}).has_value()) << "behind";
    EXPECT_FALSE(renderer.screenPoint(scene, {30.0f, 0.0f, 8.0f}).has_value()) << "aside";
    EXPECT_FALSE(renderer.screenPoint(scene, {0.0f, 0.0f, 900.0f}).has_value()) << "too far";
}

// Drawing a frame again shows it again: particles move with the scene's frames, not the draws.
TEST_F(RenderGl, DrawingTheSameFrameTwiceGivesTheSamePicture) {
    if (!open(270, 480))
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    eng::Scene scene;
    render_sample::build(scene);
    for (int i = 0; i < 10; ++i) {
        scene.step(1.0f / 60.0f);
        draw(scene);
    }
    ASSERT_GT(renderer.stats().particles, 0);
    const eng::png::Picture first = pixels();
    draw(scene);
    const eng::png::Picture again = pixels();
    EXPECT_TRUE(first.rgba == again.rgba);
    scene.step(1.0f / 60.0f);
    draw(scene);
    EXPECT_FALSE(pixels().rgba == first.rgba) << "the next frame moves on";
}

// Parts that share mesh and material, drawn as instanced runs, take fewer calls and give
// the picture that one call per part gives: the glass parts in depth order, the obstacles.
TEST_F(RenderGl, InstancedRunsDrawWhatOneCallPerPartDraws) {
    if (!open(270, 480))
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    eng::Scene scene;
    const render_sample::Sample sample = render_sample::build(scene);
    const eng::MaterialPtr glass =
        sample.innerRing->child(0)->getComponent<eng::MeshRenderer>()->material;
    for (int i = 0; i < sample.innerRing->childCount(); ++i)
        sample.innerRing->child(i)->getComponent<eng::MeshRenderer>()->material = glass;
    for (int i = 0; i < 10; ++i) {
        scene.step(1.0f / 60.0f);
        draw(scene);
    }
    renderer.instancing = false;
    draw(scene);
    const eng::Renderer::Stats single = renderer.stats();
    const eng::png::Picture one = pixels();
    renderer.instancing = true;
    draw(scene);
    const eng::Renderer::Stats batched = renderer.stats();
    const eng::png::Picture runs = pixels();

    EXPECT_EQ(single.instancedMeshes, 0);
    EXPECT_GE(batched.instancedMeshes, 12 + 5);
    EXPECT_EQ(batched.meshes, single.meshes);
    EXPECT_LT(batched.drawCalls, single.drawCalls - 10);
    ASSERT_EQ(one.rgba.size(), runs.rgba.size());
    int differing = 0;
    for (std::size_t k = 0; k < one.rgba.size(); ++k)
        differing += std::abs(int(one.rgba[k]) - int(runs.rgba[k])) > 2 ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// Neighbours of one mesh go in one call whatever their materials, matrices and fades; each
// still looks as it does drawn alone. A long run of one glass material is more than one call
// holds, and still shows every far side under every near one.
TEST_F(RenderGl, NeighboursWithTheirOwnMaterialsLookAsEachDrawnAlone) {
    if (!open(270, 480))
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    struct Case {
        const char* name;
        float fade;       // below 1: drawn back to front with the translucent meshes
        int glassPieces;  // a glass run behind the cubes
    };
    const Case cases[] = {{"opaque", 1.0f, 0}, {"faded", 0.6f, 0}, {"long glass run", 1.0f, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Scene scene;
        eng::GameObject* camera = scene.createObject("Main Camera");
        camera->setPosition({0.0f, 0.0f, -8.0f});
        const char* const shaders[] = {"standard", "obstacle", "unlit", "road", "gradient"};
        for (int i = 0; i < 80; ++i) {
            eng::GameObject* o = scene.createObject("Cube" + std::to_string(i));
            const float x = static_cast<float>(i % 10) - 4.5f;
            const float y = static_cast<float>(i / 10) - 3.5f;
            o->setPosition({x * 0.5f, y * 0.5f, 0.0f});
            o->setEulerAngles(
                {static_cast<float>(i * 17 % 90), static_cast<float>(i * 29 % 90), 0.0f});
            // Every ninth turned inside out: it winds the other way and starts a new call.
            o->setLocalScale(
                {i % 9 == 0 ? -0.3f : 0.3f, 0.3f + 0.01f * static_cast<float>(i % 7), 0.3f});
            auto* r = o->addComponent<eng::MeshRenderer>();
            r->mesh = "cube";
            const float k = static_cast<float>(i) / 80.0f;
            r->material = eng::makeMaterial("m" + std::to_string(i), {k, 1.0f - k, 0.5f, 1.0f},
                                            shaders[i % 5]);
            r->material->colors["_Color"] = {1.0f - k, 0.3f, k, 1.0f};
            r->material->colors["_GradientTopColor"] = {0.9f, k, 0.1f, 1.0f};
            r->material->setFloat("_FillAmount", static_cast<float>(i % 4) * 0.3f);
            r->fade = c.fade;
        }
        auto glass = eng::makeMaterial("glass", {0.6f, 0.9f, 1.0f, 1.0f}, "glass");
        for (int i = 0; i < c.glassPieces; ++i) {
            eng::GameObject* o = scene.createObject("Glass" + std::to_string(i));
            // Side by side: no piece shows through another, so their order does not matter.
            o->setPosition({static_cast<float>(i % 15) * 0.35f - 2.45f,
                            static_cast<float>(i / 15) * 0.35f - 1.0f, 2.0f});
            o->setEulerAngles({30.0f, static_cast<float>(i * 11 % 60), 0.0f});
            o->setLocalScale(eng::Vec3(0.18f));
            auto* r = o->addComponent<eng::MeshRenderer>();
            r->mesh = "cube";
            r->material = glass;
            r->batchAsGroup = true;
        }
        scene.step(1.0f / 60.0f);
        renderer.instancing = false;
        draw(scene);
        const eng::Renderer::Stats alone = renderer.stats();
        const eng::png::Picture one = pixels();
        renderer.instancing = true;
        draw(scene);
        const eng::Renderer::Stats together = renderer.stats();
        const eng::png::Picture runs = pixels();

        EXPECT_EQ(together.meshes, alone.meshes);
        EXPECT_LT(together.drawCalls, alone.drawCalls / 3);
        ASSERT_EQ(one.rgba.size(), runs.rgba.size());
        int differing = 0;
        std::size_t unlikeTheCorner = 0;  // the sky's corner: the meshes cover much of the rest
        for (std::size_t k = 0; k < one.rgba.size(); ++k) {
            differing += std::abs(int(one.rgba[k]) - int(runs.rgba[k])) > 2 ? 1 : 0;
            unlikeTheCorner += one.rgba[k] != one.rgba[k % 4] ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(unlikeTheCorner, one.rgba.size() / 5);
    }
}

// The renderer leaves out the GL calls that would set what is already set. A renderer whose
// context was last used for other pictures (its own frame of another scene, another
// renderer's frames in between) still draws what a fresh renderer draws, frame by frame.
TEST_F(RenderGl, AFrameAfterOtherDrawingIsTheFrameAFreshRendererDraws) {
    if (!open(270, 480))
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    eng::Scene other;
    const render_sample::Sample before = render_sample::build(other);
    before.camera->setPosition(before.camera->position() + eng::Vec3(0.6f, -0.4f, 1.5f));
    for (int i = 0; i < 3; ++i) {
        other.step(1.0f / 60.0f);
        draw(other);
    }

    // The scene both draw: other colours, fills and sizes than the first one's, no particles
    // (each renderer moves its own).
    eng::Scene scene;
    const render_sample::Sample sample = render_sample::build(scene);
    for (eng::ParticleSystem* p : scene.components<eng::ParticleSystem>())
        p->gameObject()->setActive(false);
    for (int i = 0; i < sample.outerRing->childCount(); ++i) {
        auto* r = sample.outerRing->child(i)->getComponent<eng::MeshRenderer>();
        r->material = std::make_shared<eng::Material>(*r->material);
        r->material->colors["_Color"] = {0.2f + 0.1f * static_cast<float>(i % 5), 0.8f, 0.3f, 1.0f};
        r->material->setFloat("_FillAmount", 0.15f * static_cast<float>(i % 4));
    }
    auto* meter = scene.find("Meter")->getComponent<eng::Image>();
    meter->fillAmount = 0.35f;
    scene.find("LevelPill")->getComponent<eng::Image>()->cornerRadius = 20.0f;
    scene.find("LevelText")->getComponent<eng::Text>()->color = {0.9f, 0.2f, 0.2f, 1.0f};

    eng::Renderer fresh;
    std::string freshError;
    ASSERT_TRUE(fresh.init(freshError)) << freshError;
    for (int i = 0; i < 4; ++i) {
        scene.step(1.0f / 60.0f);
        meter->fillAmount = 0.35f + 0.1f * static_cast<float>(i);
        fresh.render(scene, window.drawableWidth(), window.drawableHeight());
        const eng::png::Picture expected = pixels();
        draw(scene);
        const eng::png::Picture got = pixels();
        ASSERT_EQ(expected.rgba.size(), got.rgba.size());
        int differing = 0;
        for (std::size_t k = 0; k < got.rgba.size(); ++k)
            differing += got.rgba[k] != expected.rgba[k] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "frame " << i;
    }

    // Loading screens (a frame of the UI's program alone): this renderer's next frame begins
    // with the program its last one ended with, while the other renderer's is bound.
    const auto loading = [](eng::Scene& s, eng::Color colour, const char* caption) {
        eng::GameObject* root = s.createObject("Loading");
        auto* rt = root->addComponent<eng::RectTransform>();
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->sizeDelta = {0.0f, 0.0f};
        auto* cover = root->addComponent<eng::Image>();
        cover->color = colour;
        eng::GameObject* label = s.createObject("Caption", root);
        auto* lrt = label->addComponent<eng::RectTransform>();
        lrt->sizeDelta = {800.0f, 200.0f};
        auto* text = label->addComponent<eng::Text>();
        text->text = caption;
        text->fontSize = 90.0f;
        text->color = {1.0f - colour.r, 1.0f - colour.g, 1.0f - colour.b, 1.0f};
    };
    eng::Scene mine;
    loading(mine, {0.36f, 0.55f, 0.98f, 1.0f}, "加载中");
    eng::Scene theirs;
    loading(theirs, {0.9f, 0.3f, 0.1f, 1.0f}, "关卡 7");
    draw(mine);
    draw(mine);
    ASSERT_TRUE(renderer.stats().covered);
    const eng::png::Picture expected = pixels();
    for (int i = 0; i < 2; ++i) {
        fresh.render(theirs, window.drawableWidth(), window.drawableHeight());
        draw(mine);
        EXPECT_TRUE(pixels().rgba == expected.rgba) << "loading frame " << i;
    }
}

}  // namespace

// A picture missing when first asked for draws as plain colour, and stays so (no look at the
// disk per use) until the renderer is told new pictures are there; then it is a picture.
TEST_F(RenderGl, AMissingPictureIsLookedForAgainOnlyWhenToldOfNewOnes) {
    if (!open(64, 64))
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    const std::string textures = std::string(RINGSHOT_TEST_TMP) + "/late_textures";
    std::filesystem::remove_all(textures);
    std::filesystem::create_directories(textures);
    const eng::png::Picture red{2, 2, std::vector<std::uint8_t>(16, 255)};
    ASSERT_TRUE(eng::png::writeFile(textures + "/here.png", red, error)) << error;
    renderer.setTextureDirectory(textures);
    ASSERT_TRUE(renderer.hasTexture("here"));
    EXPECT_FALSE(renderer.hasTexture("late"));
    ASSERT_TRUE(eng::png::writeFile(textures + "/late.png", red, error)) << error;
    EXPECT_FALSE(renderer.hasTexture("late")) << "the miss is kept";
    std::filesystem::remove(textures + "/here.png");
    renderer.forgetMissingTextures();
    EXPECT_TRUE(renderer.hasTexture("late"));
    EXPECT_TRUE(renderer.hasTexture("here")) << "what was loaded stays loaded";
}
