// The in-play captions and numbers read on every theme: in a frame of play drawn offscreen,
// each caption's glyphs stand out from what lies right around them (its rim, or the game
// behind when it has none) by a contrast of at least 3 : 1, measured as the web's contrast
// guidelines measure it, from the pixels of the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DriverAllocations.h"
#include "app/GameApp.h"
#include "core/GameManager.h"
#include "engine/CommandLine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "engine/window/Window.h"
#include "looks/ThemeLoader.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "scene/RoadGeometry.h"

namespace {

// The window is opened at this size, and the measuring code also takes these numbers as the bounds
// of the picture, whose own size comes from the drawable. The two have to agree, or pixels are
// looked up in the wrong place.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

bool glAvailable(std::string& error) {
    // The last argument 0 leaves a driver already set in the environment as it is, so a run on a
    // real display can still be asked for.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DriverAllocations driver;
    eng::Window probe;
    return probe.open("probe", 64, 64, error);
}

// The game as the binary runs it in a window, in this process, so the scene can be read at
// the frame drawn.
struct InProcessRun {
    // Members are destroyed in reverse order: the app goes first, then the renderer, and the
    // window last, so keep this order when adding members.
    eng::Window window;
    eng::Renderer renderer;
    GameApp app;

    // Failures are recorded with ADD_FAILURE and a false return, because the ASSERT macros work
    // only in functions returning void. The caller turns false into a stop.
    bool run(const std::vector<std::string>& args, const std::string& storeDir) {
        std::string error;
        {
            DriverAllocations driver;
            if (!window.open("contrast", kWidth, kHeight, error) || !renderer.init(error)) {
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
        // The callback captures this object by reference, so it is cleared again once the loop
        // ends. The pixels of the last render are what frame() reads afterwards.
        app.scene().draw = [&] {
            renderer.render(app.scene(), window.drawableWidth(), window.drawableHeight());
        };
        // A fixed step of a sixtieth of a second keeps game time independent of how fast the
        // machine draws. The loop has no limit of its own, so the arguments must make the app
        // finish.
        while (!app.finished())
            app.frame(1.0f / 60.0f);
        app.scene().draw = nullptr;
        return true;
    }
    eng::png::Picture frame() {
        return renderer.readPixels(window.drawableWidth(), window.drawableHeight());
    }
};

// Undoes the sRGB curve for one byte, giving 0 to 1. Byte 10 is 0.0392 and takes the straight
// part, about 0.003; byte 11 and above take the power curve.
float channel(std::uint8_t v) {
    const float c = static_cast<float>(v) / 255.0f;
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Relative luminance of a pixel.
float luminance(const eng::png::Picture& p, int x, int y) {
    // Four bytes a pixel, rows one after another: at width 540, x 3 and y 2 start at (2 * 540 + 3)
    // * 4 = 4332. There is no range check, so callers keep x and y inside the picture; alpha is
    // ignored.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return 0.2126f * channel(p.rgba[i]) + 0.7152f * channel(p.rgba[i + 1]) +
           0.0722f * channel(p.rgba[i + 2]);
}

// The same formula for a colour given as floats from 0 to 1, so that a caption's set colour and
// the drawn pixels can be compared on one scale.
float luminance(const eng::Color& c) {
    auto ch = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * ch(c.r) + 0.7152f * ch(c.g) + 0.0722f * ch(c.b);
}

// Taken by value because nth_element reorders it. An even count gives the upper of the two middle
// values: 1, 2, 3, 4 gives 3.
float median(std::vector<float> v) {
    if (v.empty())
        return 0.0f;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

struct Reading {
    // Kept beside the ratio so a caption that was not drawn at all can be told from one that is
    // merely faint.
    int inkPixels = 0;
    float ratio = 0.0f;
};

// The caption's glyph pixels (those of its colour inside its rectangle) against the pixels
// one or two pixels around them that are not glyph: the median of each.
Reading contrastOf(const eng::png::Picture& p, const eng::GameObject& o) {
    const eng::Text* text = o.getComponent<eng::Text>();
    const eng::UiRect r = eng::UiLayout::rectOf(&o);
    // One scale, taken from the width, turns layout units into pixels on both axes.
    const float s = static_cast<float>(kWidth) / eng::UiLayout::kReferenceWidth;
    const int x0 = std::clamp(static_cast<int>(r.min.x * s), 0, kWidth);
    const int x1 = std::clamp(static_cast<int>(r.max.x * s), 0, kWidth);
    // Layout y grows upwards and picture rows grow downwards, so the top edge gives the first row.
    // With scaled edges at 860 and 900, the rows run from 60 to 99.
    const int y0 = std::clamp(static_cast<int>(kHeight - r.max.y * s), 0, kHeight);
    const int y1 = std::clamp(static_cast<int>(kHeight - r.min.y * s), 0, kHeight);
    const float inkL = luminance(text->color);
    // Only luminance is compared, with a band that widens for bright text: 0.16 for white, 0.06
    // for black. Blended pixels at a glyph's edge that fall outside the band count as
    // surroundings.
    auto isInk = [&](int x, int y) {
        return std::fabs(luminance(p, x, y) - inkL) < 0.06f + 0.1f * inkL;
    };
    std::vector<float> ink;
    std::vector<float> around;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!isInk(x, y))
                continue;
            ink.push_back(luminance(p, x, y));
            // Neighbours may lie outside the caption's rectangle but not outside the picture. One
            // is added again for each glyph pixel near it, so pixels hugging the strokes weigh
            // most in the median.
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -2; dx <= 2; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight || isInk(nx, ny))
                        continue;
                    around.push_back(luminance(p, nx, ny));
                }
            }
        }
    }
    const float a = median(ink);
    const float b = median(around);
    // The lighter goes on top, so light on dark and dark on light are judged alike: 1 for equal,
    // 1.05 / 0.05 = 21 for white on black. With no ink both medians are 0 and the ratio is 1.
    return {static_cast<int>(ink.size()), (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f)};
}

struct Theme {
    const char* kind;  // "normal", "map", "bonus"
    int index;
};

std::string nameOf(const Theme& t) {
    return std::string(t.kind) + std::to_string(t.index);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Theme.
void PrintTo(const Theme& t, std::ostream* os) {
    *os << nameOf(t);
}

// The first level that plays the theme, by the shipped theme lists; -1 when it has none.
int levelOf(const Theme& t) {
    const ThemeLoader::Result themes = ThemeLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    if (!themes.ok())
        return -1;
    const auto normals = static_cast<int>(themes.content->normalLevelThemeMetaList.size());
    const auto maps = static_cast<int>(themes.content->mapLevelThemeMetaList.size());
    const auto bonuses = static_cast<int>(themes.content->bonusLevelThemeMetaList.size());
    // The search writes its trial levels into a fresh shared store and asks a real GameManager
    // about each, so the game's own rules decide which theme a level gets.
    eng::Store::setShared(std::make_unique<eng::Store>());
    eng::Scene scene;
    GameManager* gm = scene.createObject("GameManager")->addComponent<GameManager>();
    const std::string kind = t.kind;
    for (int level = 1; level < 200; ++level) {
        eng::Store::shared().setInt("LEVEL", level);
        const bool bonus = gm->isInBonusMode();
        // Bonus is asked first and rules out map, so a level counts as exactly one kind.
        const bool map = !bonus && gm->isInMapMode();
        // Themes repeat in turn: with 3 of them, bonus indexes 0, 3 and 6 all play theme 0. An
        // index past the end of the list never matches, so the search ends in -1.
        if (kind == "bonus" && bonus && gm->getBonusExactIndex() % bonuses == t.index)
            return level;
        if (kind == "map" && map && gm->getInMapModeExactIndex() % maps == t.index)
            return level;
        if (kind == "normal" && !bonus && !map &&
            gm->getNormalLevelExactIndex() % normals == t.index)
            return level;
    }
    return -1;
}

struct Rgb {
    float r, g, b;
};

// Raw channel values from 0 to 255, not luminance; the threshold for golds is on this scale.
Rgb at(const eng::png::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {static_cast<float>(p.rgba[i]), static_cast<float>(p.rgba[i + 1]),
            static_cast<float>(p.rgba[i + 2])};
}

// The golds still on the bonus ring, where they project: the middle of each (its coin) and
// the ring of pixels just outside it (the bonus glass around) differ clearly, in colour or
// in lightness, so a gold is told from the picture it sits on.
void expectGoldsStandOut(InProcessRun& game, const eng::png::Picture& shot) {
    const GameManager* gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
    const BlockController* bc = gm->getCurrentBlockController();
    ASSERT_TRUE(bc && bc->bonusCircle);
    int seen = 0;
    for (const eng::GameObject* part : bc->bonusCircle->gameObject()->children()) {
        // A gold is the first child of its ring part; parts without one, or with it switched off,
        // are passed over.
        if (!part->activeInHierarchy() || part->childCount() == 0 ||
            !part->child(0)->activeInHierarchy())
            continue;
        const eng::GameObject* gold = part->child(0);
        // Below the road top the road may lie in front of it.
        if (gold->position().y < road_geometry::kRoadTopY + 0.2f)
            continue;
        const auto centre = game.renderer.screenPoint(game.app.scene(), gold->position());
        // A second point, 0.15 along the gold's own x axis, is projected too; its distance from
        // the centre gives the gold's size in pixels at this depth and angle.
        const auto edge = game.renderer.screenPoint(
            game.app.scene(), gold->position() + gold->rotation() * eng::Vec3(0.15f, 0.0f, 0.0f));
        if (!centre || !edge)
            continue;
        const float radius = glm::length(*edge - *centre);
        if (radius < 4.0f || centre->x < radius * 2 || centre->y < radius * 2 ||
            centre->x > kWidth - radius * 2 || centre->y > kHeight - radius * 2)
            continue;
        std::vector<float> inner[3];
        std::vector<float> outer[3];
        for (int dy = -static_cast<int>(radius * 2); dy <= static_cast<int>(radius * 2); ++dy) {
            for (int dx = -static_cast<int>(radius * 2); dx <= static_cast<int>(radius * 2); ++dx) {
                const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy)) / radius;
                const Rgb c =
                    at(shot, static_cast<int>(centre->x) + dx, static_cast<int>(centre->y) + dy);
                // Distances are in radii: under 0.5 is the coin, 1.5 to 2 is the glass. The band
                // between is left out, as the coin's edge would blur both medians. At radius 4
                // that means within 2 pixels, and 6 to 8 pixels.
                auto* into = d < 0.5f ? inner : d > 1.5f && d < 2.0f ? outer : nullptr;
                if (!into)
                    continue;
                into[0].push_back(c.r);
                into[1].push_back(c.g);
                into[2].push_back(c.b);
            }
        }
        // The largest difference in one channel decides, so a change of hue at equal lightness is
        // enough. Medians of 250, 200, 40 against 240, 190, 120 differ by 80 and pass.
        float apart = 0.0f;
        for (int k = 0; k < 3; ++k)
            apart = std::max(apart, std::fabs(median(inner[k]) - median(outer[k])));
        std::cout << "  gold at " << static_cast<int>(centre->x) << ","
                  << static_cast<int>(centre->y) << " r " << radius << ": " << apart << "\n";
        EXPECT_GT(apart, 60.0f) << "a gold at " << centre->x << "," << centre->y
                                << " melts into the ring";
        ++seen;
    }
    // Without this, a frame in which every gold was skipped would pass with nothing measured.
    EXPECT_GE(seen, 1) << "no gold in view";
}

class HudContrast : public ::testing::TestWithParam<Theme> {
  protected:
    void SetUp() override {
        std::string error;
        if (!glAvailable(error))
            GTEST_SKIP() << "no GL context here: " << error;
        eng::Log::setEchoToStderr(false);
    }
};

TEST_P(HudContrast, EveryCaptionStandsOutFromWhatIsAroundIt) {
    const Theme theme = GetParam();
    const int level = levelOf(theme);
    ASSERT_GT(level, 0);
    // Each theme has its own directory, emptied first, so no saved progress from an earlier run or
    // another theme changes the level played.
    const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/contrast_" + nameOf(theme);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(RINGSHOT_SCREENSHOT_DIR);
    // The level has to be stored before the game starts on the same directory. The seed and the
    // bot then stand in for a player.
    eng::Store::openDirectory(dir)->setInt("LEVEL", level);
    InProcessRun game;
    ASSERT_TRUE(game.run({"--bot", "--seconds", "8.5", "--seed", "1", "--store", dir}, dir));
    const eng::png::Picture shot = game.frame();
    std::string error;
    // Written before anything is measured, so a failing theme still leaves its picture to look at.
    ASSERT_TRUE(eng::png::writeFile(
        std::string(RINGSHOT_SCREENSHOT_DIR) + "/hud_" + nameOf(theme) + ".png", shot, error))
        << error;
    eng::Scene& scene = game.app.scene();
    ASSERT_TRUE(scene.find("GamePanel")->activeInHierarchy()) << "in play";
    std::cout << "theme " << nameOf(theme) << " (level " << level << "):";
    int measured = 0;
    for (const char* name :
         {"LevelText", "ScoreText", "BestScoreCaption", "BestScoreText", "GoldText"}) {
        const eng::GameObject* o = scene.find(name);
        ASSERT_NE(o, nullptr) << name;
        if (!o->activeInHierarchy() || o->getComponent<eng::Text>()->text.empty())
            continue;
        const Reading r = contrastOf(shot, *o);
        // Rounded for printing only: a ratio of 2.96 prints as 3 and still fails below.
        std::cout << " " << name << " " << std::round(r.ratio * 10.0f) / 10.0f;
        // Checked before the ratio, which means nothing when hardly any glyph pixels were found.
        ASSERT_GE(r.inkPixels, 12) << name << " does not show";
        EXPECT_GE(r.ratio, 3.0f) << name << " on theme " << nameOf(theme);
        ++measured;
    }
    std::cout << "\n";
    // Hidden or empty captions are skipped above, so at most one of the five may be absent.
    EXPECT_GE(measured, 4);
    if (std::string(theme.kind) == "bonus")
        expectGoldsStandOut(game, shot);
}

// The list is kept by hand, so a theme added to the content is tested only once it is added here.
// The names from nameOf, such as normal0, must stay unique and free of punctuation for GoogleTest
// to accept them.
INSTANTIATE_TEST_SUITE_P(Themes, HudContrast,
                         ::testing::Values(Theme{"normal", 0}, Theme{"normal", 1},
                                           Theme{"normal", 2}, Theme{"normal", 3},
                                           Theme{"normal", 4}, Theme{"normal", 5}, Theme{"map", 0},
                                           Theme{"map", 1}, Theme{"map", 2}, Theme{"bonus", 0},
                                           Theme{"bonus", 1}, Theme{"bonus", 2}),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
