// Screenshots of the whole game in its main situations, drawn offscreen by the real binary.
// Looks change often, so the checks read where panels and captions are, and their colours,
// from the scene the game builds, never from numbers copied here.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DriverAllocations.h"
#include "app/GameApp.h"
#include "engine/CommandLine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/window/Window.h"
#include "host/AdManager.h"
#include "host/SimulatedAdSdk.h"
#include "levels/ContentLoader.h"
#include "looks/ThemeLoader.h"
#include "player/PBall.h"
#include "player/PBallPool.h"
#include "rings/FragmentPool.h"
#include "scene/GameScene.h"
#include "scene/RoadGeometry.h"
#include "shop/ShopLoader.h"

namespace {

// Small frames: llvmpipe draws on the CPU.
constexpr int kWidth = 360;
constexpr int kHeight = 640;

bool glAvailable(std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DriverAllocations driver;
    eng::Window probe;
    return probe.open("probe", 64, 64, error);
}

using Rgb = std::array<float, 3>;  // 0..255

struct PixelRect {
    int x0, y0, x1, y1;  // rows top first, end exclusive
};

// The scene as the game builds it, headless, to look up where things are and their colours.
class Layout {
  public:
    static Layout& shared() {
        static Layout layout;
        return layout;
    }

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    eng::GameObject* find(const std::string& name) const { return scene_->find(name); }

    // The object's rectangle in screenshot pixels, shrunk by `inset` reference pixels.
    PixelRect rect(const std::string& name, float inset = 0.0f) const {
        const eng::GameObject* o = find(name);
        EXPECT_NE(o, nullptr) << "no object " << name;
        if (!o)
            return {0, 0, 0, 0};
        const eng::UiRect r = eng::UiLayout::rectOf(o);
        const float s = static_cast<float>(kWidth) / eng::UiLayout::kReferenceWidth;
        auto clampX = [](float v) { return std::clamp(static_cast<int>(v), 0, kWidth); };
        auto clampY = [](float v) { return std::clamp(static_cast<int>(v), 0, kHeight); };
        return {clampX((r.min.x + inset) * s), clampY(kHeight - (r.max.y - inset) * s),
                clampX((r.max.x - inset) * s), clampY(kHeight - (r.min.y + inset) * s)};
    }

    eng::Color textColor(const std::string& name) const {
        const eng::GameObject* o = find(name);
        const eng::Text* t = o ? o->getComponent<eng::Text>() : nullptr;
        EXPECT_NE(t, nullptr) << "no text " << name;
        return t ? t->color : eng::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }

    // The images drawn under and at `name`, outermost first: what a pixel of it is made of.
    std::vector<eng::Color> imageLayers(const std::string& name) const {
        std::vector<eng::Color> layers;
        for (const eng::GameObject* o = find(name); o; o = o->parent()) {
            if (const eng::Image* img = o->getComponent<eng::Image>())
                layers.insert(layers.begin(), img->color);
        }
        EXPECT_FALSE(layers.empty()) << "no image at or above " << name;
        return layers;
    }

  private:
    Layout() {
        eng::Log::setEchoToStderr(false);
        eng::Store::setShared(std::make_unique<eng::Store>());
        LoadResult content = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        ShopLoader::Result shop = ShopLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        ThemeLoader::Result themes = ThemeLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        if (!content.ok() || !shop.ok() || !themes.ok()) {
            error_ = "shipped content does not load";
            return;
        }
        content_ = std::move(*content.content);
        shop_ = std::move(*shop.content);
        themes_ = std::move(*themes.content);
        SceneConfig config;
        config.content = &content_;
        config.shop = &shop_;
        config.themes = &themes_;
        scene_ = std::make_unique<eng::Scene>();
        buildGameScene(*scene_, config);
        // This scene only says where things are: the rewarded-video manager of a run's own
        // scene must be the live one.
        if (eng::GameObject* ads = scene_->find("AdManager")) {
            scene_->destroy(ads);
            scene_->step(0.0f);
        }
        ok_ = true;
    }

    LevelContent content_;
    ShopContent shop_;
    ThemeContent themes_;
    std::unique_ptr<eng::Scene> scene_;
    bool ok_ = false;
    std::string error_;
};

Rgb pixel(const eng::png::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {static_cast<float>(p.rgba[i]), static_cast<float>(p.rgba[i + 1]),
            static_cast<float>(p.rgba[i + 2])};
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Shot {
    eng::png::Picture picture;
    nlohmann::json report;
    std::string dir;
};

// Runs the game drawn offscreen on a fresh store (with "LEVEL" stored first when given) and
// keeps its last frame as screenshots/NAME.png in the build folder.
bool takeShot(const std::string& name, const std::string& args, int level, Shot& shot) {
    shot.dir = std::string(RINGSHOT_TEST_TMP) + "/" + name;
    std::filesystem::remove_all(shot.dir);
    std::filesystem::create_directories(shot.dir);
    std::filesystem::create_directories(RINGSHOT_SCREENSHOT_DIR);
    if (level > 0) {
        const std::unique_ptr<eng::Store> store = eng::Store::openDirectory(shot.dir);
        store->setInt("LEVEL", level);
    }
    const std::string png = std::string(RINGSHOT_SCREENSHOT_DIR) + "/" + name + ".png";
    std::filesystem::remove(png);
    // Leak checks of the child would report the GL driver's own allocations.
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 "
        "'" RINGSHOT_BINARY "' --size " +
        std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --seed 1 --ads none " + args +
        " --store '" + shot.dir + "' --report '" + shot.dir + "/report.json' --screenshot '" + png +
        "' >'" + shot.dir + "/out.txt' 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << shot.dir << "/out.txt";
    std::string error;
    if (!eng::png::readFile(png, shot.picture, error)) {
        ADD_FAILURE() << error;
        return false;
    }
    shot.report = nlohmann::json::parse(readText(shot.dir + "/report.json"), nullptr, false);
    if (shot.report.is_discarded()) {
        ADD_FAILURE() << "no report in " << shot.dir;
        return false;
    }
    EXPECT_EQ(shot.picture.width, kWidth);
    EXPECT_EQ(shot.picture.height, kHeight);
    return shot.picture.width == kWidth && shot.picture.height == kHeight;
}

// How many colours the frame uses, at 5 bits a channel: a blank or broken frame has few.
int distinctColours(const eng::png::Picture& p) {
    std::set<int> seen;
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        seen.insert((p.rgba[i] >> 3) << 10 | (p.rgba[i + 1] >> 3) << 5 | (p.rgba[i + 2] >> 3));
    return static_cast<int>(seen.size());
}

// Share of the pixels of `r` that the layered images can make, whatever lies behind them:
// each channel between the layers composed over black and over white.
float panelShare(const eng::png::Picture& p, const PixelRect& r,
                 const std::vector<eng::Color>& layers) {
    Rgb low{0, 0, 0};
    Rgb high{255, 255, 255};
    for (const eng::Color& c : layers) {
        for (int k = 0; k < 3; ++k) {
            const float v = c[k] * 255.0f;
            low[static_cast<std::size_t>(k)] =
                v * c.a + low[static_cast<std::size_t>(k)] * (1 - c.a);
            high[static_cast<std::size_t>(k)] =
                v * c.a + high[static_cast<std::size_t>(k)] * (1 - c.a);
        }
    }
    int inside = 0;
    int all = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const Rgb c = pixel(p, x, y);
            bool fits = true;
            for (std::size_t k = 0; k < 3; ++k)
                fits = fits && c[k] >= low[k] - 6.0f && c[k] <= high[k] + 6.0f;
            inside += fits;
            ++all;
        }
    }
    return all ? static_cast<float>(inside) / static_cast<float>(all) : 0.0f;
}

// Glyph pixels of a caption: pixels of its colour inside its rectangle, which must not be
// all of that colour (a run of glyphs, not a filled box).
void expectCaption(const eng::png::Picture& p, const std::string& textName) {
    Layout& layout = Layout::shared();
    const eng::Color c = layout.textColor(textName);
    const PixelRect r = layout.rect(textName);
    int glyph = 0;
    int all = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const Rgb got = pixel(p, x, y);
            float d = 0.0f;
            for (std::size_t k = 0; k < 3; ++k)
                d = std::max(d, std::fabs(got[k] - c[static_cast<int>(k)] * 255.0f));
            glyph += d < 40.0f;
            ++all;
        }
    }
    EXPECT_GE(glyph, 12) << "no glyphs of " << textName << " in " << r.x0 << "," << r.y0 << " - "
                         << r.x1 << "," << r.y1;
    EXPECT_LT(glyph, all * 0.8) << textName << " is a filled box, not text";
}

// A panel: its card's pixels are mostly the card's own colour (over the dimmed game), and
// its screenshot is not one colour.
void expectPanel(const eng::png::Picture& p, const std::string& cardName) {
    Layout& layout = Layout::shared();
    // Inset past the rounded corners.
    const float share = panelShare(p, layout.rect(cardName, 60.0f), layout.imageLayers(cardName));
    EXPECT_GT(share, 0.6f) << cardName << " does not show where it belongs";
}

class GameScreenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        if (!glAvailable(error))
            GTEST_SKIP() << "no GL context here: " << error;
        ASSERT_TRUE(Layout::shared().ok()) << Layout::shared().error();
    }
};

// The game run in this process as the binary runs it in a window, at a fixed frame step, so
// that the scene can be read at the very frame the screenshot shows.
struct InProcessRun {
    eng::Window window;
    eng::Renderer renderer;
    GameApp app;

    // Runs to the end of the run, or until `until` says so after a frame.
    bool run(const std::vector<std::string>& args, const std::string& storeDir,
             const std::function<bool()>& until = {}) {
        std::string error;
        {
            DriverAllocations driver;
            if (!window.open("in process", kWidth, kHeight, error) || !renderer.init(error)) {
                ADD_FAILURE() << error;
                return false;
            }
        }
        renderer.setTextureDirectory(std::string(RINGSHOT_SOURCE_CONTENT_DIR) + "/textures");
        const eng::CommandLine::Result parsed = eng::CommandLine::parse(args);
        if (!parsed.ok() || app.setup(parsed.options, {storeDir, RINGSHOT_SOURCE_CONTENT_DIR}) !=
                                GameApp::kExitOk) {
            ADD_FAILURE() << "the game does not start: " << parsed.error;
            return false;
        }
        eng::Scene& scene = app.scene();
        scene.draw = [&] { draw(); };
        while (!app.finished() && !(until && until()))
            app.frame(1.0f / 60.0f);
        scene.draw = nullptr;
        return true;
    }
    eng::png::Picture draw() {
        renderer.render(app.scene(), window.drawableWidth(), window.drawableHeight());
        return renderer.readPixels(window.drawableWidth(), window.drawableHeight());
    }
};

float colourDistance(const Rgb& a, const Rgb& b) {
    float d = 0.0f;
    for (std::size_t k = 0; k < 3; ++k)
        d = std::max(d, std::fabs(a[k] - b[k]));
    return d;
}

// Of the objects asked about: how many project into the frame, and how many of those show.
struct InFrame {
    int shown = 0;
    int inView = 0;
};

// Objects of `objects` that the frame shows: drawn with and without them, the pixels within
// `radius` of where each projects change by more than `minChange` (towards its own colours,
// when `ownColour`; an origin need not lie on the object's surface).
InFrame shownInFrame(InProcessRun& game, const eng::png::Picture& shot,
                     const std::vector<eng::GameObject*>& objects, float minChange, bool ownColour,
                     int radius) {
    eng::Scene& scene = game.app.scene();
    struct InView {
        eng::Vec2 at;
        Rgb colour;
        Rgb rim;
    };
    // The colours as the drawing layer picks them from a material (glass has a rim too).
    auto colour = [](const eng::Material& m, const char* name, const eng::Color& fallback) {
        const auto it = m.colors.find(name);
        return it == m.colors.end() ? fallback : it->second;
    };
    auto rgb = [](const eng::Color& c) { return Rgb{c.r * 255.0f, c.g * 255.0f, c.b * 255.0f}; };
    std::vector<InView> inView;
    for (const eng::GameObject* o : objects) {
        const auto* r = o->getComponent<eng::MeshRenderer>();
        const auto at = game.renderer.screenPoint(scene, o->position());
        if (!at || !r || !r->material)
            continue;
        const eng::Material& m = *r->material;
        const eng::Color fill = colour(m, "_FillColor", m.color);
        const eng::Color rim =
            m.shader == "glass" ? colour(m, "_RimColor", colour(m, "_FillRimColor", fill)) : fill;
        inView.push_back({*at, rgb(fill), rgb(rim)});
    }
    std::vector<bool> was;
    for (eng::GameObject* o : objects) {
        was.push_back(o->activeSelf());
        o->setActive(false);
    }
    const eng::png::Picture without = game.draw();
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->setActive(was[i]);
    int shown = 0;
    for (const InView& v : inView) {
        float change = 0.0f;
        bool towards = false;
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const int x = static_cast<int>(v.at.x) + dx;
                const int y = static_cast<int>(v.at.y) + dy;
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                const Rgb with = pixel(shot, x, y);
                const Rgb behind = pixel(without, x, y);
                if (colourDistance(with, behind) > change) {
                    change = colourDistance(with, behind);
                    towards = colourDistance(with, v.colour) < colourDistance(behind, v.colour) ||
                              colourDistance(with, v.rim) < colourDistance(behind, v.rim);
                }
            }
        }
        shown += change > minChange && (towards || !ownColour);
    }
    return {shown, static_cast<int>(inView.size())};
}

TEST_F(GameScreenshot, InPlayWithShardsInTheAir) {
    const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/in_play";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(RINGSHOT_SCREENSHOT_DIR);
    InProcessRun game;
    ASSERT_TRUE(game.run({"--bot", "--seconds", "6.5", "--seed", "1", "--store", dir}, dir));
    const eng::png::Picture shot =
        game.renderer.readPixels(game.window.drawableWidth(), game.window.drawableHeight());
    std::string error;
    ASSERT_TRUE(
        eng::png::writeFile(std::string(RINGSHOT_SCREENSHOT_DIR) + "/in_play.png", shot, error))
        << error;
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);

    const nlohmann::json report = game.app.report();
    EXPECT_EQ(report["gameState"], "INGAME");
    EXPECT_GT(report["score"].get<int>(), 0) << "no part broken yet";
    EXPECT_GT(distinctColours(shot), 60);
    expectCaption(shot, "ScoreText");
    expectCaption(shot, "LevelText");
    // The play panel is not dimmed by a modal panel: its middle is not the game-over card.
    EXPECT_LT(panelShare(shot, Layout::shared().rect("GameOverCard", 60.0f),
                         Layout::shared().imageLayers("GameOverCard")),
              0.6f);

    // Shards in the air at this very frame: the fragment pool has live ones...
    eng::Scene& scene = game.app.scene();
    eng::GameObject* poolObject = scene.find("fractureFragments");
    ASSERT_NE(poolObject, nullptr);
    const FragmentPool* pool = poolObject->getComponent<FragmentPool>();
    ASSERT_NE(pool, nullptr);
    ASSERT_GE(pool->liveCount(), 3) << "no shards in the air";
    std::vector<eng::GameObject*> live;
    for (eng::GameObject* f : poolObject->children()) {
        if (f->activeSelf())
            live.push_back(f);
    }
    EXPECT_EQ(static_cast<int>(live.size()), pool->liveCount());

    // ...and where they project, the frame shows their glass: the same frame drawn without them
    // has other colours there (the sky, the road or the ring behind), and the shards' pixels
    // lie nearer the glass's fill or rim colour than those do.
    const InFrame glass = shownInFrame(game, shot, live, 24.0f, true, 3);
    EXPECT_GE(glass.shown, 3);
    EXPECT_GE(glass.shown * 2, glass.inView)
        << "of " << glass.inView << " shards in view, " << glass.shown << " show";
}

// Later in play: the echo balls of the shots that got through hop along the road, in sight
// above it, and glass of the earlier hits lies on its top.
TEST_F(GameScreenshot, EchoBallsHopOnTheRoadAndGlassLiesOnIt) {
    const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/on_the_road";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(RINGSHOT_SCREENSHOT_DIR);
    InProcessRun game;
    ASSERT_TRUE(game.run({"--bot", "--seconds", "7.5", "--seed", "1", "--store", dir}, dir));
    const eng::png::Picture shot =
        game.renderer.readPixels(game.window.drawableWidth(), game.window.drawableHeight());
    std::string error;
    ASSERT_TRUE(
        eng::png::writeFile(std::string(RINGSHOT_SCREENSHOT_DIR) + "/on_the_road.png", shot, error))
        << error;
    eng::Scene& scene = game.app.scene();
    const float top = road_geometry::kRoadTopY;
    const float halfWidth = road_geometry::kRoadWidth * 0.5f;

    // Echo balls over the road, never sunk into it.
    ASSERT_NE(PBallPool::instance, nullptr);
    std::vector<eng::GameObject*> hopping;
    for (PBall* b : PBallPool::instance->activeBallList) {
        eng::GameObject* o = b->gameObject();
        const eng::Vec3 p = o->position();
        const auto at = game.renderer.screenPoint(scene, p);
        if (!at || std::abs(p.x) > halfWidth || p.y > 1.0f || p.y < top)
            continue;
        // The body's sphere and the mesh (a child of the echo) sit together below its origin.
        const auto* body = o->getComponent<eng::RigidBody>();
        EXPECT_GE(p.y + body->centre.y - body->radius, top - 0.003f) << "an echo ball in the road";
        hopping.push_back(o->childCount() > 0 ? o->child(0) : o);
    }
    ASSERT_GE(hopping.size(), 2u) << "no echo balls on the road";
    EXPECT_GE(shownInFrame(game, shot, hopping, 20.0f, true, 2).shown, 2)
        << "the echo balls do not show";

    // Fragments lying on the road's top.
    eng::GameObject* poolObject = scene.find("fractureFragments");
    ASSERT_NE(poolObject, nullptr);
    std::vector<eng::GameObject*> lying;
    for (eng::GameObject* f : poolObject->children()) {
        if (!f->activeSelf())
            continue;
        const auto* body = f->getComponent<eng::RigidBody>();
        const eng::Vec3 p = f->position();
        const auto at = game.renderer.screenPoint(scene, p);
        const bool inFrame =
            at && at->x >= 0.0f && at->y >= 0.0f && at->x < kWidth && at->y < kHeight;
        if (inFrame && std::abs(p.x) < halfWidth && p.y < top + 0.15f && p.y > top &&
            glm::length(body->velocity()) < 0.1f)
            lying.push_back(f);
    }
    ASSERT_GE(lying.size(), 3u) << "no glass lying on the road";
    // Seen through the ring's glass and under the glass still flying, lying glass tints what
    // is behind it rather than showing its own colour: the frame changes where it lies.
    EXPECT_GE(shownInFrame(game, shot, lying, 8.0f, false, 2).shown, 2)
        << "of " << lying.size() << " pieces on the road too few show";
}

TEST_F(GameScreenshot, GameOverPanel) {
    // Start, then hold fire until a ball meets an obstacle; the panel opens 1 s later and
    // offers the second chance for 5 s.
    Shot shot;
    const std::string script = std::string(RINGSHOT_TEST_TMP) + "/game_over_input.txt";
    std::filesystem::create_directories(RINGSHOT_TEST_TMP);
    // Pointer positions are pixels of the --size frame, y from the bottom.
    std::ofstream(script) << "5.5 down 180 230\n5.6 up\n5.8 down 180 230\n";
    // The offer stays up for 5 s; a run that has not failed yet is given longer.
    double seconds = 11.0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(takeShot(
            "game_over",
            "--host simulated --input '" + script + "' --seconds " + std::to_string(seconds), 0,
            shot));
        if (shot.report["gameOvers"].get<int>() > 0)
            break;
        seconds += 3.0;
    }
    EXPECT_EQ(shot.report["gameOvers"], 1);
    EXPECT_EQ(shot.report["secondChances"], 0);
    EXPECT_GT(distinctColours(shot.picture), 20);
    expectPanel(shot.picture, "GameOverCard");
    expectCaption(shot.picture, "GameOverLevelText");
    expectCaption(shot.picture, "SecondChanceButtonText");
}

TEST_F(GameScreenshot, LevelCompletedPanel) {
    // Level 2 has two stages; the bot clears them and the panel shows for 1.35 s. Run at a
    // fixed frame step, so a loaded machine cannot move the shot off the panel; the shot is
    // taken once the card has stood for half a second.
    const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/level_completed";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(RINGSHOT_SCREENSHOT_DIR);
    eng::Store::openDirectory(dir)->setInt("LEVEL", 2);
    InProcessRun game;
    int shownFrames = 0;
    ASSERT_TRUE(game.run(
        {"--bot", "--seconds", "60", "--seed", "1", "--ads", "none", "--store", dir}, dir, [&] {
            const eng::GameObject* card = game.app.scene().find("LevelCompletedCard");
            shownFrames = card && card->activeInHierarchy() ? shownFrames + 1 : 0;
            return shownFrames >= 30;
        }));
    ASSERT_EQ(shownFrames, 30) << "the level was never completed";
    const eng::png::Picture shot = game.draw();
    std::string error;
    ASSERT_TRUE(eng::png::writeFile(std::string(RINGSHOT_SCREENSHOT_DIR) + "/level_completed.png",
                                    shot, error))
        << error;
    const nlohmann::json report = game.app.report();
    EXPECT_EQ(report["levelsCompleted"], 1);
    EXPECT_EQ(report["LEVEL"], 2) << "the next level is loaded already";
    EXPECT_GT(distinctColours(shot), 20);
    expectPanel(shot, "LevelCompletedCard");
    expectCaption(shot, "LevelCompletedLevelText");
    expectCaption(shot, "LevelCompletedBestScoreText");
}

TEST_F(GameScreenshot, BonusLevel) {
    Shot shot;
    ASSERT_TRUE(takeShot("bonus_level", "--bot --seconds 6.5", 5, shot));
    EXPECT_EQ(shot.report["LEVEL"], 5);
    EXPECT_EQ(shot.report["gameOvers"], 0);
    EXPECT_GT(distinctColours(shot.picture), 60);
    expectCaption(shot.picture, "LevelText");
    // The bonus caption stays up while the bonus ring is in play.
    expectCaption(shot.picture, "BonusTextAnimation");
}

TEST_F(GameScreenshot, MapLevel) {
    Shot shot;
    // The map intro grows its parts one by one; the bot then watches the ring a reaction delay
    // and taps (which fires) at a safe moment.
    ASSERT_TRUE(takeShot("map_level", "--bot --seconds 7.5", 4, shot));
    EXPECT_EQ(shot.report["LEVEL"], 4);
    EXPECT_EQ(shot.report["gameState"], "INGAME");
    // The parts show a picture: many more colours than flat glass.
    EXPECT_GT(distinctColours(shot.picture), 60);
    expectCaption(shot.picture, "LevelText");
}

// Share of the pixels of `r` within `tolerance` of `colour` on every channel.
float shareNear(const eng::png::Picture& p, const PixelRect& r, const eng::Color& colour,
                float tolerance) {
    const Rgb want{colour.r * 255.0f, colour.g * 255.0f, colour.b * 255.0f};
    int near = 0;
    int all = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            near += colourDistance(pixel(p, x, y), want) <= tolerance;
            ++all;
        }
    }
    return all ? static_cast<float>(near) / static_cast<float>(all) : 0.0f;
}

eng::Color imageColour(const std::string& name) {
    const eng::GameObject* o = Layout::shared().find(name);
    const eng::Image* img = o ? o->getComponent<eng::Image>() : nullptr;
    EXPECT_NE(img, nullptr) << "no image " << name;
    return img ? img->color : eng::Color{};
}

// The overlay's own pixels in the frame: `card` shows in its colour over much of its
// rectangle, which the same frame drawn without the overlay does not.
void expectOverlayCard(InProcessRun& game, const eng::png::Picture& shot, const std::string& card,
                       float minShare) {
    const PixelRect r = Layout::shared().rect(card, 60.0f);
    const eng::Color colour = imageColour(card);
    const float with = shareNear(shot, r, colour, 24.0f);
    eng::GameObject* overlay = game.app.scene().find("AdOverlay");
    ASSERT_NE(overlay, nullptr);
    overlay->setActive(false);
    const float without = shareNear(game.draw(), r, colour, 24.0f);
    overlay->setActive(true);
    EXPECT_GT(with, minShare) << card << " does not show where it belongs";
    EXPECT_LT(without, 0.05f) << "the game itself has the colour of " << card;
}

void keepShot(const eng::png::Picture& shot, const std::string& name) {
    std::string error;
    std::filesystem::create_directories(RINGSHOT_SCREENSHOT_DIR);
    ASSERT_TRUE(eng::png::writeFile(std::string(RINGSHOT_SCREENSHOT_DIR) + "/" + name + ".png",
                                    shot, error))
        << error;
}

std::string freshStore(const std::string& name, int level, int consentAnswer) {
    const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::unique_ptr<eng::Store> store = eng::Store::openDirectory(dir);
    if (level > 0)
        store->setInt("LEVEL", level);
    if (consentAnswer >= 0)
        store->setInt(AdManager::kConsentAnswerKey, consentAnswer);
    return dir;
}

TEST_F(GameScreenshot, RewardedVideoOverABonusLevel) {
    // The bot clears bonus level 5 and takes the replay; the shot is taken mid-video.
    const std::string dir = freshStore("rewarded_video", 5, 1);
    InProcessRun game;
    ASSERT_TRUE(
        game.run({"--bot", "--ads", "simulated", "--seconds", "60", "--store", dir}, dir, [] {
            const SimulatedAdSdk* sdk = SimulatedAdSdk::active();
            return sdk && sdk->videoShowing() && sdk->videoSecondsLeft() <= 3.0f;
        }));
    const eng::png::Picture shot =
        game.renderer.readPixels(game.window.drawableWidth(), game.window.drawableHeight());
    keepShot(shot, "rewarded_video");
    ASSERT_NE(SimulatedAdSdk::active(), nullptr);
    ASSERT_TRUE(SimulatedAdSdk::active()->videoShowing()) << "no video within the run";
    eng::Scene& scene = game.app.scene();
    EXPECT_TRUE(scene.find("BonusLevelPanel")->activeInHierarchy()) << "not over the bonus result";

    expectOverlayCard(game, shot, "AdVideoTap", 0.3f);
    expectCaption(shot, "AdVideoTitle");
    expectCaption(shot, "AdCountdownText");
    expectCaption(shot, "AdClickButtonText");
    EXPECT_FALSE(scene.find("AdCloseButton")->activeInHierarchy()) << "closable before the reward";
}

TEST_F(GameScreenshot, ConsentDialog) {
    // A player never asked: the simulated SDK wants its dialog shown soon after start.
    const std::string dir = freshStore("consent_dialog", 0, -1);
    InProcessRun game;
    ASSERT_TRUE(game.run({"--ads", "simulated", "--seconds", "5", "--store", dir}, dir, [] {
        const SimulatedAdSdk* sdk = SimulatedAdSdk::active();
        return sdk && sdk->consentDialogShown();
    }));
    const eng::png::Picture shot =
        game.renderer.readPixels(game.window.drawableWidth(), game.window.drawableHeight());
    keepShot(shot, "consent_dialog");
    ASSERT_TRUE(SimulatedAdSdk::active() && SimulatedAdSdk::active()->consentDialogShown());

    expectOverlayCard(game, shot, "AdConsentCard", 0.4f);
    expectCaption(shot, "AdConsentTitle");
    expectCaption(shot, "AdConsentYesButtonText");
    expectCaption(shot, "AdConsentNoButtonText");
}

TEST_F(GameScreenshot, PauseOverlay) {
    // In play, then the app loses focus: the last frames show the game held under the overlay.
    Shot shot;
    const std::string script = std::string(RINGSHOT_TEST_TMP) + "/pause_input.txt";
    std::filesystem::create_directories(RINGSHOT_TEST_TMP);
    std::ofstream(script) << "5.5 down 180 230\n5.6 up\n6.5 focus lost\n";
    ASSERT_TRUE(takeShot("pause_overlay", "--input '" + script + "' --seconds 7.5", 0, shot));
    EXPECT_EQ(shot.report["gameState"], "INGAME");
    EXPECT_LT(shot.report["time"].get<double>(), 6.6) << "game time held from the pause on";
    expectPanel(shot.picture, "PauseCard");
    expectCaption(shot.picture, "PauseTitle");
    expectCaption(shot.picture, "PauseResumeButtonText");
    // The game above the card is dimmed: no pixel there is brighter than the dim lets through.
    const PixelRect card = Layout::shared().rect("PauseCard");
    const PixelRect above{0, 0, kWidth, card.y0};
    EXPECT_GT(panelShare(shot.picture, above, Layout::shared().imageLayers("PauseOverlay")), 0.99f);
}

}  // namespace
