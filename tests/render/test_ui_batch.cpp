#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DriverAllocations.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/window/Window.h"

// The UI goes to GL in runs of quads that share a texture. These tests draw UI whose pieces
// overlap across runs, carry their own pictures, turns, scales, fills and colours, and texts
// whose glyphs leave the atlas before the frame ends, and read what each piece drew.
namespace {

using Rgb = std::array<int, 3>;

Rgb pixel(const eng::png::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

bool near(const Rgb& got, const Rgb& want, int tolerance = 6) {
    for (std::size_t k = 0; k < 3; ++k) {
        if (std::abs(got[k] - want[k]) > tolerance)
            return false;
    }
    return true;
}

std::string show(const Rgb& c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

// A UI element with its centre at `centre` reference pixels from the screen's bottom left.
eng::GameObject* element(eng::Scene& scene, eng::GameObject* parent, eng::Vec2 centre,
                         eng::Vec2 size) {
    eng::GameObject* o = scene.createObject("element", parent);
    auto* rt = o->addComponent<eng::RectTransform>();
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {0.0f, 0.0f};
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return o;
}

eng::Image* image(eng::Scene& scene, eng::GameObject* parent, eng::Vec2 centre, eng::Vec2 size,
                  eng::Color colour) {
    auto* i = element(scene, parent, centre, size)->addComponent<eng::Image>();
    i->color = colour;
    return i;
}

eng::Text* text(eng::Scene& scene, eng::GameObject* parent, eng::Vec2 centre, eng::Vec2 size,
                const std::string& caption, float fontSize) {
    auto* t = element(scene, parent, centre, size)->addComponent<eng::Text>();
    t->text = caption;
    t->fontSize = fontSize;
    return t;
}

eng::GameObject* canvas(eng::Scene& scene) {
    eng::GameObject* root = scene.createObject("Canvas");
    auto* rt = root->addComponent<eng::RectTransform>();
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->sizeDelta = {0.0f, 0.0f};
    return root;
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 200, 0};
constexpr Rgb kOrange{255, 140, 0};
constexpr Rgb kPurple{128, 0, 200};
constexpr Rgb kCyan{0, 220, 220};
// The picture's quarters as it reads on screen.
constexpr Rgb kTopLeft{255, 255, 0};
constexpr Rgb kTopRight{0, 255, 255};
constexpr Rgb kBottomLeft{255, 0, 255};
constexpr Rgb kBottomRight{255, 255, 255};

eng::Color colour(const Rgb& c) {
    return {static_cast<float>(c[0]) / 255.0f, static_cast<float>(c[1]) / 255.0f,
            static_cast<float>(c[2]) / 255.0f, 1.0f};
}

// 540 x 960: half the reference size, so a reference pixel is half a screen pixel and screen
// row = 960 - y / 2.
class UiRuns : public ::testing::Test {
  protected:
    bool open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!window.open("test", 540, 960, error))
            return false;
        const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/ui_textures";
        std::filesystem::create_directories(dir);
        eng::png::Picture quarters{8, 8, {}};
        eng::png::Picture clear{4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 0)};
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const Rgb& q =
                    y < 4 ? (x < 4 ? kTopLeft : kTopRight) : (x < 4 ? kBottomLeft : kBottomRight);
                quarters.rgba.insert(quarters.rgba.end(), {static_cast<std::uint8_t>(q[0]),
                                                           static_cast<std::uint8_t>(q[1]),
                                                           static_cast<std::uint8_t>(q[2]), 255});
            }
        }
        initialised = eng::png::writeFile(dir + "/ui_quarters.png", quarters, error);
        for (int k = 0; k < 2 * eng::UiBatch::kPictures; ++k)
            initialised =
                initialised &&
                eng::png::writeFile(dir + "/ui_clear" + std::to_string(k) + ".png", clear, error);
        renderer.setTextureDirectory(dir);
        initialised = initialised && renderer.init(error);
        return true;
    }
    eng::png::Picture draw(eng::Scene& scene, eng::Renderer& r) {
        r.render(scene, window.drawableWidth(), window.drawableHeight());
        return r.readPixels(window.drawableWidth(), window.drawableHeight());
    }
    eng::png::Picture draw(eng::Scene& scene) { return draw(scene, renderer); }

    // Overlapping pieces (plain, a picture, plain again), a turned bar, a scaled
    // square, a horizontal fill, a disc, and texts with a rim and with a shadow over a panel.
    // With `interleave`, as many fully transparent pictures as a run holds come between every
    // two pieces, other ones than the gap before brought (pieces that read no picture join any
    // run), so each piece is in a run of its own: the picture must not change.
    void build(eng::Scene& scene, bool interleave) {
        eng::GameObject* root = canvas(scene);
        int gaps = 0;
        const auto gap = [&] {
            if (!interleave)
                return;
            const int group = ++gaps % 2;
            for (int k = 0; k < eng::UiBatch::kPictures; ++k) {
                image(scene, root, {40, 40}, {20, 20}, {1, 1, 1, 1})->sprite =
                    "ui_clear" + std::to_string(group * eng::UiBatch::kPictures + k);
            }
        };
        image(scene, root, {300, 1500}, {300, 300}, colour(kRed));
        gap();
        image(scene, root, {450, 1500}, {300, 300}, {1, 1, 1, 1})->sprite = "ui_quarters";
        gap();
        image(scene, root, {375, 1500}, {100, 100}, colour(kBlue))->cornerRadius = 20.0f;
        gap();
        eng::Image* bar = image(scene, root, {800, 1500}, {600, 80}, colour(kGreen));
        bar->gameObject()->setLocalEulerAngles({0.0f, 0.0f, 90.0f});
        gap();
        eng::Image* small = image(scene, root, {200, 1000}, {200, 200}, colour(kPurple));
        small->gameObject()->setLocalScale({0.5f, 0.5f, 1.0f});
        gap();
        eng::Image* half = image(scene, root, {540, 1000}, {400, 100}, colour(kOrange));
        half->fillMethod = eng::Image::FillMethod::Horizontal;
        half->fillAmount = 0.25f;
        gap();
        eng::Image* disc = image(scene, root, {900, 1000}, {200, 200}, colour(kCyan));
        disc->sprite = "circle";
        gap();
        image(scene, root, {540, 500}, {900, 500}, {0.5f, 0.5f, 0.5f, 1.0f});
        gap();
        eng::Text* rimmed = text(scene, root, {540, 600}, {900, 200}, "关卡 7", 120.0f);
        rimmed->color = {1, 1, 1, 1};
        rimmed->outlineColor = {0, 0, 0, 1};
        rimmed->outlineWidth = 8.0f;
        gap();
        eng::Text* plain = text(scene, root, {540, 380}, {900, 200}, "最高分", 120.0f);
        plain->color = {1.0f, 0.9f, 0.0f, 1.0f};
        gap();
        // Two lines, the first wide and the second narrow: upright, and turned a quarter
        // counter-clockwise (the first line then stands on the left).
        text(scene, root, {300, 1900 - 220}, {500, 300}, "关卡关卡\n7", 90.0f)->color = {1, 1, 1,
                                                                                         1};
        gap();
        eng::Text* turned = text(scene, root, {960, 300}, {400, 200}, "关卡关卡\n7", 70.0f);
        turned->color = {1, 1, 1, 1};
        turned->gameObject()->setLocalEulerAngles({0.0f, 0.0f, 90.0f});
        gap();
        // A glyph that is not the same upside down: the bar of a 7 is at its top.
        text(scene, root, {600, 830}, {300, 100}, "7", 100.0f)->color = colour(kRed);
    }

    DriverAllocations driver;
    eng::Window window;
    eng::Renderer renderer;
    std::string error;
    bool initialised = false;
};

// Each piece shows its own colour, picture, turn, scale and fill, and a later piece covers an
// earlier one whatever run it is in.
TEST_F(UiRuns, PiecesDrawTheirOwnLookInTheirOwnOrder) {
    if (!open())
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    eng::Scene scene;
    build(scene, false);
    const eng::png::Picture p = draw(scene);
    std::filesystem::create_directories(RINGSHOT_TEST_TMP);
    ASSERT_TRUE(eng::png::writeFile(std::string(RINGSHOT_TEST_TMP) + "/ui_batch.png", p, error));

    struct Case {
        const char* what;
        int x, y;
        Rgb want;
    };
    const Case cases[] = {
        {"red alone", 100, 210, kRed},
        {"the picture over the red", 190, 150, kTopLeft},
        {"the picture's lower left over the red", 170, 270, kBottomLeft},
        {"the picture's top right", 280, 150, kTopRight},
        {"the picture's lower right", 280, 270, kBottomRight},
        {"the blue over the picture", 187, 200, kBlue},
        {"the blue over the red", 170, 215, kBlue},
        {"the turned bar, above its centre", 400, 100, kGreen},
        {"the turned bar, below its centre", 400, 330, kGreen},
        {"the scaled square's middle", 100, 460, kPurple},
        {"the filled quarter", 180, 460, kOrange},
        {"the disc's middle", 450, 460, kCyan},
    };
    for (const Case& c : cases) {
        const Rgb got = pixel(p, c.x, c.y);
        EXPECT_TRUE(near(got, c.want))
            << c.what << " at " << c.x << "," << c.y << ": " << show(got);
    }
    // Where an unturned bar, an unscaled square, the unfilled part and the disc's corner
    // would be, the sky shows (as at the right edge of the same row).
    const auto sky = [&](int y) { return pixel(p, 535, y); };
    const Case empty[] = {
        {"beside the turned bar", 515, 210, sky(210)},
        {"beside the scaled square", 60, 460, sky(460)},
        {"the unfilled part", 320, 460, sky(460)},
        {"the disc's corner", 404, 414, sky(414)},
        {"the blue's round corner", 163, 186, kTopLeft},
    };
    for (const Case& c : empty) {
        const Rgb got = pixel(p, c.x, c.y);
        EXPECT_TRUE(near(got, c.want, 30))
            << c.what << " at " << c.x << "," << c.y << ": " << show(got);
    }
    // The rimmed caption: white faces on black rims; the other: yellow faces.
    int white = 0, black = 0, yellow = 0;
    for (int y = 620; y < 700; ++y) {
        for (int x = 60; x < 480; ++x) {
            const Rgb c = pixel(p, x, y);
            white += near(c, {255, 255, 255}, 10);
            black += near(c, {0, 0, 0}, 10);
        }
    }
    for (int y = 730; y < 810; ++y) {
        for (int x = 60; x < 480; ++x)
            yellow += near(pixel(p, x, y), {255, 230, 0}, 10);
    }
    EXPECT_GT(white, 400) << "the faces are drawn over their rims";
    EXPECT_GT(black, 400) << "the rims";
    EXPECT_GT(yellow, 400);
    // Each line where it belongs: its ink in the two halves of the text's box.
    const auto ink = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += near(pixel(p, x, y), {255, 255, 255}, 40);
        }
        return n;
    };
    const int top = ink(25, 40, 275, 115), bottom = ink(25, 115, 275, 190);
    EXPECT_GT(top, 2 * bottom) << "the wide line above: " << top << " vs " << bottom;
    EXPECT_GT(bottom, 50);
    const int left = ink(430, 710, 480, 910), right = ink(480, 710, 530, 910);
    EXPECT_GT(left, 2 * right) << "turned, the wide line on the left: " << left << " vs " << right;
    EXPECT_GT(right, 50);
    int inkTop = 1000, inkBottom = 0;
    for (int y = 510; y < 582; ++y) {
        for (int x = 250; x < 350; ++x) {
            if (near(pixel(p, x, y), kRed, 60)) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
        }
    }
    ASSERT_GT(inkBottom - inkTop, 20) << "the 7 is drawn";
    const int quarter = (inkBottom - inkTop + 1) / 4;
    int barRows = 0, footRows = 0;
    for (int y = inkTop; y < inkTop + quarter; ++y) {
        for (int x = 250; x < 350; ++x)
            barRows += near(pixel(p, x, y), kRed, 60);
    }
    for (int y = inkBottom - quarter + 1; y <= inkBottom; ++y) {
        for (int x = 250; x < 350; ++x)
            footRows += near(pixel(p, x, y), kRed, 60);
    }
    EXPECT_GT(barRows, footRows * 3 / 2)
        << "the 7 stands upright: " << barRows << " vs " << footRows;
}

// Runs are only a way of sending the quads: a piece per run draws the same picture, and the
// UI of one run takes one draw call.
TEST_F(UiRuns, RunsDrawWhatOnePiecePerRunDraws) {
    if (!open())
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    eng::Scene batched;
    build(batched, false);
    eng::Scene apart;
    build(apart, true);
    const eng::png::Picture runs = draw(batched);
    const int runCalls = renderer.stats().drawCalls;
    const eng::png::Picture pieces = draw(apart);
    const int pieceCalls = renderer.stats().drawCalls;
    ASSERT_EQ(runs.rgba.size(), pieces.rgba.size());
    int differing = 0;
    for (std::size_t k = 0; k < runs.rgba.size(); ++k)
        differing += runs.rgba[k] != pieces.rgba[k];
    EXPECT_EQ(differing, 0);
    // The sky, then one run: the plain pieces and the glyphs ride with the one picture.
    EXPECT_EQ(runCalls, 1 + 1);
    EXPECT_GE(pieceCalls, 1 + 10);  // the sky, and a run a piece
}

// Pictures of their own, more than a run holds, with plain pieces and text between them: each
// shows its own picture, in the runs they go in.
TEST_F(UiRuns, EveryPictureOfARunShowsItself) {
    if (!open())
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/ui_textures";
    const Rgb colours[] = {kRed, kGreen, kBlue, kTopRight, kBottomLeft};
    for (std::size_t k = 0; k < std::size(colours); ++k) {
        eng::png::Picture solid{2, 2, std::vector<std::uint8_t>(16, 255)};
        for (std::size_t i = 0; i < 16; ++i) {
            if (i % 4 < 3)
                solid.rgba[i] = static_cast<std::uint8_t>(colours[k][i % 4]);
        }
        ASSERT_TRUE(
            eng::png::writeFile(dir + "/ui_solid" + std::to_string(k) + ".png", solid, error))
            << error;
    }
    eng::Scene scene;
    eng::GameObject* root = canvas(scene);
    for (std::size_t k = 0; k < std::size(colours); ++k) {
        const float y = 1700.0f - 330.0f * static_cast<float>(k);
        image(scene, root, {300, y}, {200, 200}, {1, 1, 1, 1})->sprite =
            "ui_solid" + std::to_string(k);
        image(scene, root, {700, y}, {200, 200}, colour(kPurple));
        text(scene, root, {900, y}, {200, 200}, "7", 100.0f)->color = {1, 1, 1, 1};
    }
    const eng::png::Picture p = draw(scene);
    for (std::size_t k = 0; k < std::size(colours); ++k) {
        const int y = static_cast<int>((1920.0f - (1700.0f - 330.0f * static_cast<float>(k))) *
                                       960.0f / 1920.0f);
        const Rgb got = pixel(p, 150, y);
        EXPECT_TRUE(near(got, colours[k])) << "picture " << k << ": " << show(got);
        EXPECT_TRUE(near(pixel(p, 350, y), kPurple)) << "plain piece " << k;
    }
}

// A text laid out after the glyph atlas filled up clears it; the texts before it in the frame
// still draw their own glyphs.
TEST_F(UiRuns, TextsBeforeTheAtlasFillsKeepTheirGlyphs) {
    if (!open())
        GTEST_SKIP() << "no GL context here: " << error;
    ASSERT_TRUE(initialised) << error;
    const auto first = [&](eng::Scene& scene) {
        eng::GameObject* root = canvas(scene);
        image(scene, root, {540, 1500}, {1000, 400}, {0.2f, 0.3f, 0.6f, 1.0f});
        text(scene, root, {540, 1500}, {1000, 400}, "关卡 7 最高分", 110.0f)->color = {1, 1, 1, 1};
        return root;
    };
    eng::Scene alone;
    first(alone);
    eng::Scene crowded;
    eng::GameObject* root = first(crowded);
    // Below the screen, big glyphs enough to fill the atlas more than once.
    const char32_t base = U'\u4E00';
    for (int block = 0; block < 3; ++block) {
        std::u32string chars;
        for (int k = 0; k < 20; ++k)
            chars.push_back(static_cast<char32_t>(base + 40 * block + 2 * k));
        std::string utf8;
        for (char32_t c : chars) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        text(crowded, root, {540, -3000.0f - 1000.0f * static_cast<float>(block)}, {20000, 600},
             utf8, 420.0f);
    }
    const std::uint64_t clears = renderer.font().atlasClears();
    const eng::png::Picture got = draw(crowded);
    ASSERT_GE(renderer.font().atlasClears(), clears + 2) << "the big texts fill the atlas";
    eng::Renderer fresh;
    ASSERT_TRUE(fresh.init(error)) << error;
    const eng::png::Picture want = draw(alone, fresh);
    int differing = 0;
    for (std::size_t k = 0; k < got.rgba.size(); ++k)
        differing += std::abs(int(got.rgba[k]) - int(want.rgba[k])) > 8;
    EXPECT_EQ(differing, 0);
}

}  // namespace
