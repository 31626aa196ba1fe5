// A window is on a display a player sees, or it is not made: when the display cannot be
// reached, SDL's quiet fallback to its offscreen driver (a game running unseen) is refused.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "DriverAllocations.h"
#include "engine/window/Window.h"

namespace {

class WindowDisplay : public ::testing::Test {
  protected:
    // Sets (or with nullptr removes) a variable for this test only.
    void environment(const char* name, const char* value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // What SDL takes with no driver named: the fallback these tests force.
    static std::string driverSdlWouldTake() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return {};
        const std::string driver = SDL_GetCurrentVideoDriver();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return driver;
    }

    DriverAllocations driver;

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(WindowDisplay, AnUnreachableDisplayMakesNoWindowInsteadOfAnUnseenOne) {
    struct Case {
        const char* x11;
        const char* wayland;
        const char* named;
    };
    for (const Case& c : {Case{":4711", nullptr, "DISPLAY=:4711"},
                          Case{nullptr, "ringshot-no-such-display", "WAYLAND_DISPLAY=ringshot"},
                          Case{nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY"}}) {
        environment("SDL_VIDEODRIVER", nullptr);
        environment("DISPLAY", c.x11);
        environment("WAYLAND_DISPLAY", c.wayland);
        environment("XDG_RUNTIME_DIR", nullptr);
        const std::string fallback = driverSdlWouldTake();
        eng::Window window;
        std::string error;
        EXPECT_FALSE(window.open("unseen", 90, 160, error)) << "SDL would take " << fallback;
        EXPECT_EQ(window.sdlWindow(), nullptr);
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
    }
}

// The display probe runs before the game's own messages; what the display libraries print
// when they fail ("error: XDG_RUNTIME_DIR is invalid or not set") stays out of the terminal.
TEST_F(WindowDisplay, TheProbeKeepsTheLibrariesQuietAndNamesTheDisplay) {
    environment("SDL_VIDEODRIVER", nullptr);
    environment("DISPLAY", ":4711");
    environment("WAYLAND_DISPLAY", "ringshot-no-such-display");
    environment("XDG_RUNTIME_DIR", nullptr);
    const std::filesystem::path file =
        std::filesystem::path(RINGSHOT_TEST_TMP) / "window_display_stderr.txt";
    std::filesystem::create_directories(file.parent_path());
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(out, 0);
    dup2(out, STDERR_FILENO);
    close(out);
    std::string error;
    const bool connected = eng::Window::connectDisplay(error);
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    EXPECT_FALSE(connected);
    EXPECT_NE(error.find("DISPLAY=:4711"), std::string::npos) << error;
    EXPECT_NE(error.find("WAYLAND_DISPLAY=ringshot-no-such-display"), std::string::npos) << error;
    std::stringstream printed;
    printed << std::ifstream(file).rdbuf();
    EXPECT_EQ(printed.str(), "");
}

// SDL_VIDEODRIVER=offscreen is the way to draw with no display, and is kept.
TEST_F(WindowDisplay, AnOffscreenDriverAskedForIsTaken) {
    environment("SDL_VIDEODRIVER", "offscreen");
    environment("DISPLAY", nullptr);
    environment("WAYLAND_DISPLAY", nullptr);
    eng::Window window;
    std::string error;
    if (!window.open("offscreen", 90, 160, error))
        GTEST_SKIP() << "no GL context here: " << error;
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
}

}  // namespace
