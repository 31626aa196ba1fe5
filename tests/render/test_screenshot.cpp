/*
 * Runs the built game as a child process through the shell and judges it from outside, by its exit
 * status, its captured output and the PNG it leaves. Each test first empties a directory of its
 * own and passes it as the store, so nothing saved by an earlier run can change the result. Tests
 * that need drawing probe for a GL context beforehand and skip without one, so that a failing
 * child is not mistaken for a machine that cannot draw.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "DriverAllocations.h"
#include "engine/render/Png.h"
#include "engine/window/Window.h"

namespace {

// Whether this machine can make a GLES 3 context with no display.
bool glAvailable(std::string& error) {
    // The final 0 keeps a driver already set in the environment; the child commands name offscreen
    // themselves.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DriverAllocations driver;
    eng::Window probe;
    return probe.open("probe", 64, 64, error);
}

std::array<int, 3> pixel(const eng::png::Picture& p, int x, int y) {
    // Four bytes a pixel, rows from the top: in a 540-wide picture (20, 20) starts at (20 * 540 +
    // 20) * 4 = 43280. The point must lie inside the picture.
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

TEST(Screenshot, LoadingScreenShowsItsPanelTitleAndCaption) {
    std::string error;
    if (!glAvailable(error))
        GTEST_SKIP() << "no GL context here: " << error;
    const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/screenshot";
    std::filesystem::remove_all(dir);
    // The shell opens out.txt in here before the game starts, so the directory must exist by then.
    std::filesystem::create_directories(dir);
    const std::string shot = dir + "/shot.png";
    // Leak checks of the child would report the GL driver's own allocations.
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "ASAN_OPTIONS=detect_leaks=0 '" RINGSHOT_BINARY
        "' --seconds 1 --ads none "
        "--size 540x960 --seed 1 --store '" +
        dir + "' --screenshot '" + shot + "' >'" + dir + "/out.txt' 2>&1 </dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir << "/out.txt";

    eng::png::Picture p;
    ASSERT_TRUE(eng::png::readFile(shot, p, error)) << error;
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);

    // The loading panel's blue (0.36, 0.55, 0.98) fills the screen around its texts.
    for (const auto& [x, y] : {std::pair{20, 20}, {520, 20}, {270, 550}, {20, 940}, {520, 940}}) {
        const auto c = pixel(p, x, y);
        // 0.36, 0.55 and 0.98 times 255 round to 92, 140 and 250.
        EXPECT_NEAR(c[0], 92, 3) << x << "," << y;
        EXPECT_NEAR(c[1], 140, 3) << x << "," << y;
        EXPECT_NEAR(c[2], 250, 3) << x << "," << y;
    }
    // The white title "RINGSHOT" sits above the middle, the caption near the bottom.
    auto whiteIn = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto c = pixel(p, x, y);
                // All three channels must be high: the panel's blue channel alone, near 250, would
                // pass.
                n += c[0] > 230 && c[1] > 230 && c[2] > 230;
            }
        return n;
    };
    EXPECT_GT(whiteIn(60, 300, 480, 400), 3000);
    EXPECT_GT(whiteIn(170, 720, 370, 790), 300);
    EXPECT_EQ(whiteIn(0, 420, 540, 700), 0);
    // Kept beside the other situations' pictures.
    std::filesystem::create_directories(RINGSHOT_SCREENSHOT_DIR);
    // Without overwriting, the picture left by an earlier run would make the copy throw.
    std::filesystem::copy_file(shot, std::string(RINGSHOT_SCREENSHOT_DIR) + "/loading_screen.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// The shell splits args into words, so callers quote the paths in it; dir must already exist.
int runGame(const std::string& args, const std::string& dir) {
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
        "ASAN_OPTIONS=detect_leaks=0 '" RINGSHOT_BINARY "' " +
        args + " --store '" + dir + "' >'" + dir + "/out.txt' 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    // system() gives a wait status, not the exit code: on Linux an exit with 2 arrives as 512. An
    // abnormal end becomes -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that cannot be opened reads as empty text, so the searches in it fail.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Screenshot, HeadlessRunsCannotTakeOne) {
    const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/headless_shot";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EQ(runGame("--headless --frames 2 --screenshot '" + dir + "/x.png'", dir), 2);
    EXPECT_FALSE(std::filesystem::exists(dir + "/x.png"));
    // The named option shows that the exit came from refusing it, not from another failure.
    EXPECT_NE(readText(dir + "/out.txt").find("--screenshot"), std::string::npos);
}

TEST(Screenshot, AnUnwritablePathStopsTheRunAtStart) {
    std::string error;
    if (!glAvailable(error))
        GTEST_SKIP() << "no GL context here: " << error;
    const std::string dir = std::string(RINGSHOT_TEST_TMP) + "/bad_shot";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Found at start, before a frame is drawn, with the system's reason.
    EXPECT_EQ(runGame("--frames 3 --screenshot '" + dir + "/no/such/dir/x.png'", dir), 2);
    EXPECT_NE(readText(dir + "/out.txt").find("cannot write the screenshot"), std::string::npos);
    EXPECT_NE(readText(dir + "/out.txt").find("No such file or directory"), std::string::npos);
}

}  // namespace
