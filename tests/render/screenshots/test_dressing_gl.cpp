// The scene-dressing hooks of the drawing layer, drawn for real: the wireframe camera and the
// global lighting values.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "DriverAllocations.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/ShaderGlobals.h"
#include "engine/Store.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "levels/ContentLoader.h"
#include "looks/ShaderLightingData.h"
#include "looks/ThemeLoader.h"
#include "looks/WireframeCam.h"
#include "scene/GameScene.h"
#include "shop/ShopLoader.h"

namespace {

constexpr int kSize = 180;  // a square drawable keeps the letterboxed area simple to read

// Pixels are four bytes each, row after row, and alpha is dropped. In a picture 202 wide, (3, 2)
// starts at byte (2 * 202 + 3) * 4 = 1628. The caller keeps x and y inside the picture.
std::array<int, 3> pixel(const eng::png::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

// Gives each test its own window, renderer and scene with one red cube in front of the camera.
// ShaderGlobals outlives the fixture, so it is cleared both before and after a test.
class DressingGl : public ::testing::Test {
  protected:
    void SetUp() override {
        // The final 0 keeps a video driver already set in the environment. This has to come before
        // the window opens.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        // Integer division makes this 180 * 9 / 16 = 101, doubled to 202, by 360: close to 9:16. A
        // machine without GL skips the test, while a renderer that fails on a working context is a
        // failure.
        if (!window.open("test", kSize * 9 / 16 * 2, kSize * 2, error))
            GTEST_SKIP() << "no GL context here: " << error;
        ASSERT_TRUE(renderer.init(error)) << error;
        eng::ShaderGlobals::clear();
        camera = scene.createObject("Main Camera");
        eng::GameObject* box = scene.createObject("box");
        box->setPosition({0.0f, 0.0f, 4.0f});
        box->setLocalScale(eng::Vec3(3.0f));
        auto* r = box->addComponent<eng::MeshRenderer>();
        r->mesh = "cube";
        // The fixture keeps a pointer to the very material the cube uses, so a test can change it
        // between draws.
        material = std::make_shared<eng::Material>();
        material->color = {1.0f, 0.0f, 0.0f, 1.0f};
        r->material = material;
    }
    void TearDown() override { eng::ShaderGlobals::clear(); }

    // The step comes first so that components added since the last draw have started before the
    // frame is rendered and read back.
    eng::png::Picture draw() {
        scene.step(1.0f / 60.0f);
        renderer.render(scene, window.drawableWidth(), window.drawableHeight());
        return renderer.readPixels(window.drawableWidth(), window.drawableHeight());
    }
    // A point on the box's near face, off its diagonals.
    std::array<int, 3> onFace(const eng::png::Picture& p) const {
        // Moved sideways only: the exact middle lies on the diagonals, where a wireframe edge
        // could pass for a filled face.
        return pixel(p, p.width / 2 + p.width / 10, p.height / 2);
    }

    // Members are destroyed in reverse order: the scene goes first, then the renderer while its
    // window still exists, and this guard last, so it covers the whole life of the others.
    DriverAllocations driver;
    eng::Window window;
    eng::Renderer renderer;
    eng::Scene scene;
    eng::GameObject* camera = nullptr;
    eng::MaterialPtr material;
};

TEST_F(DressingGl, WireframeCamDrawsOnlyItsCamerasViewAsEdges) {
    // Without lighting the face keeps the material's pure red, which the colour limits below count
    // on.
    material->shader = "unlit";
    const auto solid = onFace(draw());
    EXPECT_GT(solid[0], 240);
    EXPECT_EQ(renderer.stats().wireframeMeshes, 0);

    camera->addComponent<WireframeCam>();
    const eng::png::Picture p = draw();
    EXPECT_EQ(renderer.stats().wireframeMeshes, 1);
    EXPECT_LT(onFace(p)[0], 200) << "the face is not filled";
    int red = 0;
    // Each comparison adds 0 or 1, so red ends up as the number of nearly pure red pixels in the
    // whole frame.
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        red += p.rgba[i] > 240 && p.rgba[i + 1] < 30 && p.rgba[i + 2] < 30;
    EXPECT_GT(red, 20) << "the edges are drawn";
    EXPECT_FALSE(renderer.wireframe) << "switched off again after the camera";

    // On another camera it changes nothing here.
    eng::GameObject* other = scene.createObject("Developer Camera");
    // Now the only enabled WireframeCam sits on an object that is not the main camera; a renderer
    // that took hooks from anywhere in the scene would count a wireframe mesh here.
    other->addComponent<WireframeCam>();
    camera->getComponent<WireframeCam>()->setEnabled(false);
    EXPECT_GT(onFace(draw())[0], 240);
    EXPECT_EQ(renderer.stats().wireframeMeshes, 0);
}

TEST_F(DressingGl, LitShadersReadTheGlobalLightingValues) {
    material->shader = "standard";
    // A mid grey leaves every channel room to get both darker and brighter.
    material->color = {0.8f, 0.8f, 0.8f, 1.0f};
    // Drawn with the globals cleared, so this baseline shows the renderer's own defaults.
    const auto plain = onFace(draw());

    eng::GameObject* holder = scene.createObject("ShaderLightingData");
    auto* lighting = holder->addComponent<ShaderLightingData>();
    // Blue is at full strength and red at none, so the tint must lower red while blue stays within
    // 4 of the baseline.
    lighting->shadowColor = {0.0f, 0.0f, 1.0f, 1.0f};
    lighting->lightmapOpacity = 1.0f;
    lighting->shadowFalloff = 0.0f;
    const auto tinted = onFace(draw());
    EXPECT_LT(tinted[0], plain[0] - 20) << "the shadow colour tints the side away from the light";
    EXPECT_NEAR(tinted[2], plain[2], 4);

    // Written straight to the globals while the component is still in the scene. The values must
    // survive the step inside draw, so the component may not write its own again every frame.
    eng::ShaderGlobals::setColor(ShaderLightingData::kShadowColor, {1.0f, 1.0f, 1.0f, 1.0f});
    eng::ShaderGlobals::setFloat(ShaderLightingData::kLightmapOpacity, 0.0f);
    EXPECT_LT(onFace(draw())[1], plain[1] - 40) << "no ambient light";

    // The white shadow colour set above still holds; only opacity and falloff change for this
    // draw.
    eng::ShaderGlobals::setFloat(ShaderLightingData::kLightmapOpacity, 1.0f);
    eng::ShaderGlobals::setFloat(ShaderLightingData::kShadowFalloff, 1.0f);
    EXPECT_GT(onFace(draw())[1], plain[1] + 10) << "a soft falloff wraps the light round";
}

// Compares the text of the names, not their addresses. If one side were renamed alone, the
// renderer would look up a name the component never sets.
TEST(DressingNames, TheLightingComponentWritesWhatTheRendererReads) {
    EXPECT_STREQ(ShaderLightingData::kShadowColor, eng::Renderer::kShadowColorGlobal);
    EXPECT_STREQ(ShaderLightingData::kLightmapOpacity, eng::Renderer::kLightmapOpacityGlobal);
    EXPECT_STREQ(ShaderLightingData::kShadowFalloff, eng::Renderer::kShadowFalloffGlobal);
}

// The game's scene sets the lighting values when it starts; its main camera draws solid.
TEST(DressingNames, TheGameSceneSetsTheLightingAndItsMainCameraDrawsSolid) {
    eng::Log::setEchoToStderr(false);
    // Starts from nothing, so that values found later were set by this scene.
    eng::ShaderGlobals::clear();
    eng::Store::setShared(std::make_unique<eng::Store>());
    LoadResult content = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    ShopLoader::Result shop = ShopLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    ThemeLoader::Result themes = ThemeLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(content.ok() && shop.ok() && themes.ok());
    SceneConfig config;
    // The config only points into the three results above, so they must outlive the scene; the
    // inner block ends the scene first.
    config.content = &*content.content;
    config.shop = &*shop.content;
    config.themes = &*themes.content;
    {
        eng::Scene scene;
        buildGameScene(scene, config);
        scene.step(1.0f / 60.0f);
        eng::GameObject* holder = scene.find("ShaderLightingData");
        ASSERT_NE(holder, nullptr);
        const ShaderLightingData* lighting = holder->getComponent<ShaderLightingData>();
        ASSERT_NE(lighting, nullptr);
        // The fallback of -1 is no real colour value, so a missing global fails the comparison
        // instead of matching by chance.
        const eng::Color shadow =
            eng::ShaderGlobals::getColor(eng::Renderer::kShadowColorGlobal, {-1, -1, -1, -1});
        EXPECT_FLOAT_EQ(shadow.r, lighting->shadowColor.r);
        EXPECT_FLOAT_EQ(shadow.b, lighting->shadowColor.b);
        EXPECT_FLOAT_EQ(eng::ShaderGlobals::getFloat(eng::Renderer::kShadowFalloffGlobal, -1.0f),
                        lighting->shadowFalloff);
        eng::GameObject* camera = scene.find("Main Camera");
        ASSERT_NE(camera, nullptr);
        // The wireframe view sits on the camera for developers, switched off: whatever hooks
        // the renderer would call leave the view solid.
        const WireframeCam* wireframe = camera->getComponent<WireframeCam>();
        ASSERT_NE(wireframe, nullptr);
        EXPECT_FALSE(wireframe->enabled());
        eng::CameraDrawState state;
        // Calls the camera's active hooks by hand on a fresh state, which checks the outcome
        // without a window or a GL context.
        for (const auto& component : camera->components()) {
            auto* hook = dynamic_cast<eng::CameraDrawHook*>(component.get());
            if (hook && component->isActiveAndEnabled())
                hook->onPreRender(state);
        }
        EXPECT_FALSE(state.wireframe);
    }
    // Leaves empty globals and a new store for whichever test runs next in this process.
    eng::ShaderGlobals::clear();
    eng::Store::setShared(std::make_unique<eng::Store>());
}

}  // namespace
