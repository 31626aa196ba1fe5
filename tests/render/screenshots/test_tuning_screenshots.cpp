// The developer tuning panel drawn by the real binary over the game, on each of its tabs,
// opened with the DEV button. The tabs' tints are read from the panel the game builds.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DriverAllocations.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/render/Png.h"
#include "engine/window/Window.h"
#include "scene/GameScene.h"
#include "tuning/SettingsManager.h"

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 640;

using Rgb = std::array<float, 3>;

Rgb pixel(const eng::png::Picture& p, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {static_cast<float>(p.rgba[i]), static_cast<float>(p.rgba[i + 1]),
            static_cast<float>(p.rgba[i + 2])};
}

bool near(const Rgb& a, const eng::Color& c, float slack) {
    for (std::size_t k = 0; k < 3; ++k)
        if (std::fabs(a[k] - c[static_cast<int>(k)] * 255.0f) > slack)
            return false;
    return true;
}

float luminance(const Rgb& c) {
    return 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
}

// The tab buttons' tints with `tab` active, as the panel sets them.
std::array<eng::Color, 4> tabTints(int tab) {
    eng::Log::setEchoToStderr(false);
    eng::Store::setShared(std::make_unique<eng::Store>());
    SceneConfig config;
    config.tuning = true;
    eng::Scene scene;
    buildGameScene(scene, config);
    SettingsManager& panel = *SettingsManager::instance;
    panel.tabClicked(tab);
    return {panel.colorTabButton.color, panel.cameraTabButton.color, panel.generalTabButton.color,
            panel.general2TabButton.color};
}

bool glAvailable(std::string& error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DriverAllocations driver;
    eng::Window probe;
    return probe.open("probe", 64, 64, error);
}

struct TabCase {
    const char* name;
    int tab;
    int position;  // 0..3 from the left
    const char* extra;
};

void PrintTo(const TabCase& c, std::ostream* os) {
    *os << c.name;
}

class TuningScreenshot : public ::testing::TestWithParam<TabCase> {
  protected:
    void SetUp() override {
        std::string error;
        if (!glAvailable(error))
            GTEST_SKIP() << "no GL context here: " << error;
    }

    // The game drawn offscreen with the panel opened by the DEV button at 6.5 s; the last
    // frame is kept as screenshots/NAME.png.
    eng::png::Picture shoot(const std::string& name, const std::string& lines) {
        const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/" + name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(RINGSHOT_SCREENSHOT_DIR);
        std::ofstream(dir + "/input.txt") << "6.5 click SettingsCanvasButton\n" << lines;
        const std::string png = std::string(RINGSHOT_SCREENSHOT_DIR) + "/" + name + ".png";
        std::filesystem::remove(png);
        const std::string command =
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
            std::string(RINGSHOT_BINARY) + "' --tuning --ads none --size " +
            std::to_string(kWidth) + "x" + std::to_string(kHeight) +
            " --seed 1 --seconds 7 --store '" + dir + "' --input '" + dir +
            "/input.txt' --report '" + dir + "/report.json' --screenshot '" + png + "' >'" + dir +
            "/out.txt' 2>&1 </dev/null";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see " << dir << "/out.txt";
        eng::png::Picture picture;
        std::string error;
        EXPECT_TRUE(eng::png::readFile(png, picture, error)) << error;
        return picture;
    }
};

TEST_P(TuningScreenshot, PanelCoversTheGameWithItsActiveTabInYellow) {
    const TabCase& c = GetParam();
    const std::array<eng::Color, 4> tints = tabTints(c.tab);
    const eng::png::Picture shot =
        shoot(std::string("tuning_") + c.name,
              "6.6 tune tabClicked " + std::to_string(c.tab) + "\n" + c.extra);
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);

    // The tab row lies in the top sixth: each quarter of it holds its button's tint.
    for (int q = 0; q < 4; ++q) {
        int tinted = 0;
        for (int y = 0; y < kHeight / 6; ++y)
            for (int x = q * kWidth / 4; x < (q + 1) * kWidth / 4; ++x)
                tinted += near(pixel(shot, x, y), tints[static_cast<std::size_t>(q)], 12.0f);
        EXPECT_GT(tinted, 1200) << "tab " << q << " does not show its tint";
    }
    EXPECT_NE(tints[static_cast<std::size_t>(c.position)], tints[(c.position + 1) % 4])
        << "the active tab stands out";

    // The page's card covers the game under the tabs: dark, whatever the sky behind.
    std::vector<float> lum;
    for (int y = kHeight / 6; y < kHeight / 3; ++y)
        for (int x = 0; x < kWidth; ++x)
            lum.push_back(luminance(pixel(shot, x, y)));
    std::nth_element(lum.begin(), lum.begin() + static_cast<long>(lum.size() / 2), lum.end());
    EXPECT_LT(lum[lum.size() / 2], 70.0f) << "no card under the tabs";

    // The page's own controls: light captions on the canvas in the middle band.
    int light = 0;
    for (int y = kHeight / 6; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth; ++x)
            light += luminance(pixel(shot, x, y)) > 200.0f;
    EXPECT_GT(light, 400) << "no controls on the page";
}

INSTANTIATE_TEST_SUITE_P(Tabs, TuningScreenshot,
                         ::testing::Values(TabCase{"colour", SettingsManager::kColorTab, 0,
                                                   "6.6 tune customThemeToggle on\n"},
                                           TabCase{"camera", SettingsManager::kCameraTab, 1,
                                                   "6.6 tune useCustomCameraToggle on\n"},
                                           TabCase{"level", SettingsManager::kGeneralTab, 2, ""},
                                           TabCase{"view", SettingsManager::kGeneral2Tab, 3, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// The colour tab with a custom theme holds a hue, saturation and value picker: its hue bar
// runs through pure red, green and blue.
TEST_F(TuningScreenshot, ColourTabShowsTheHsvPicker) {
    const eng::png::Picture shot = shoot("tuning_colour_picker",
                                         "6.6 tune tabClicked 0\n6.6 tune customThemeToggle on\n"
                                         "6.6 tune colorPicker #ff3020\n");
    ASSERT_EQ(shot.width, kWidth);
    const eng::Color hues[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (const eng::Color& hue : hues) {
        int count = 0;
        for (int y = kHeight / 3; y < kHeight * 5 / 6; ++y)
            for (int x = 0; x < kWidth; ++x)
                count += near(pixel(shot, x, y), hue, 40.0f);
        EXPECT_GT(count, 20) << "no " << hue.r << "," << hue.g << "," << hue.b << " in the hue bar";
    }
}

}  // namespace
