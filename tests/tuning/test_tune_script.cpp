// `tune` script lines driving the tuning panel in a headless run, as the game runs them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Store.h"
#include "levels/LevelManager.h"
#include "player/Player.h"
#include "rings/BlockController.h"
#include "tuning/SettingsManager.h"

namespace fs = std::filesystem;

namespace {

// Each test plays one short headless game: run() writes the script to a file, sets the game up
// from a command line and steps frames until the clock reaches the wanted time. The test then
// reads the result through the shared store, the log lines kept in memory and the singletons of
// the running game. The app is a member, so the scene and those singletons are still alive while
// the test body checks them. Store and log are shared by the whole process, so SetUp and TearDown
// separate one test from the next.
class TuneScript : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        // logged() searches the lines kept in memory, so a message left by an earlier test would
        // match here too.
        eng::Log::clearMemory();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // One directory per test name, emptied first, so neither coins nor a level saved by a
        // former run is loaded.
        dir = fs::path(RINGSHOT_TEST_TMP) / "tune" / test->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // Puts a new store in the shared place, so that values written by this test are not read by
    // the next one.
    void TearDown() override { eng::Store::setShared(std::make_unique<eng::Store>()); }

    // Sets the game up with the script and `extra` arguments; runs it for `seconds`.
    void run(const std::string& script, double seconds, std::vector<std::string> extra = {}) {
        const fs::path input = dir / "input.txt";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // setup() opens the file.
        std::ofstream(input) << script;
        std::vector<std::string> args = {"--headless",
                                         "--seed",
                                         "1",
                                         "--seconds",
                                         "0.01",
                                         "--store",
                                         (dir / "store").string(),
                                         "--input",
                                         input.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        const eng::CommandLine::Result parsed = eng::CommandLine::parse(args);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        ASSERT_EQ(app.setup(parsed.options, {dir.string(), RINGSHOT_SOURCE_CONTENT_DIR}),
                  GameApp::kExitOk);
        // The loop sets the length of the run by calling frame() itself. The 1e-9 keeps a clock
        // that is short of the limit by a rounding error from getting one more frame.
        while (app.scene().clock().time() + 1e-9 < seconds)
            app.frame(1.0f / 60.0f);
    }
    // -1 stands for a key that was never written, which keeps it apart from a stored 0.
    int stored(const char* key) const { return eng::Store::shared().getInt(key, -1); }
    bool logged(const std::string& part) const {
        for (const std::string& l : eng::Log::lines())
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }

    fs::path dir;
    GameApp app;
};

TEST_F(TuneScript, MoneyButtonAddsFiveHundredStoredCoins) {
    run("0.5 tune getMoneyClicked\n", 1.0, {"--tuning"});
    EXPECT_EQ(stored("userCoinCount"), 10 + 500);
}

TEST_F(TuneScript, CustomLevelIsStoredAndRestartsTheLevel) {
    // The run ends a tenth of a second after the line, while the restarted intro is still playing.
    // Without a restart the game is ready to shoot by then, as the refused level below shows.
    run("6.5 tune loadCustomLevel 37\n", 6.6, {"--tuning"});
    GameManager* gm = GameManager::instance;
    EXPECT_EQ(stored("LEVEL"), 37);
    EXPECT_EQ(gm->gameState, GameState::INNER_CIRCLE_FANNING) << "the level restarted";
    EXPECT_EQ(gm->currentLevelInfo, LevelManager::instance->getLevelInfo());
}

TEST_F(TuneScript, CustomLevelThatIsNoNumberChangesNothingAndSaysWhy) {
    run("6.5 tune loadCustomLevel abc\n", 6.6, {"--tuning"});
    EXPECT_EQ(stored("LEVEL"), -1) << "LEVEL is not written";
    EXPECT_EQ(GameManager::instance->gameState, GameState::READY_FOR_SHOOT);
    EXPECT_TRUE(logged("\"abc\" is not a level number"));
}

TEST_F(TuneScript, EndlessSwitchPlaysTheLongLevel) {
    run("6.5 tune endlessLevelToggle on\n", 7.0, {"--tuning"});
    const GameManager* gm = GameManager::instance;
    EXPECT_EQ(gm->blockControllerList.size(), 100u);
    ASSERT_NE(gm->currentLevelInfo, nullptr);
    // Every level of the default system, in order, while the list holds at most 94 stages.
    std::size_t want = 0;
    // The limit is tested before a level is added, so the last one may pass it: at 94 stages a
    // level of 5 is still taken and makes 99.
    for (const LevelInfo& level : LevelManager::instance->wholeLevelList[0].levelList) {
        if (want > 94)
            break;
        want += level.stages.size();
    }
    EXPECT_EQ(gm->currentLevelInfo->stages.size(), want);
    int placed = 0;
    for (const BlockController* bc : gm->blockControllerList)
        placed += bc->gameObject()->activeSelf();
    EXPECT_EQ(placed, static_cast<int>(want));
}

TEST_F(TuneScript, TypedCameraValueAndCustomCameraSwitch) {
    run("6.5 tune tabClicked 4\n"
        "6.5 tune cameraYPositionInputField 1.234\n",
        6.6, {"--tuning"});
    SettingsManager& panel = *SettingsManager::instance;
    // The field and the rig both get the rounded value: 1.234 becomes 1.23.
    EXPECT_EQ(panel.cameraYPositionInputField.text, "1.23");
    EXPECT_FLOAT_EQ(Player::instance->cameraContainer->position().y, 1.23f);
}

TEST_F(TuneScript, BadLinesAreErrorLinesAndTheRunGoesOn) {
    run("6.5 tune fly\n"
        "6.5 tune tabClicked four\n"
        "6.5 tune toggleForBoost maybe\n"
        "6.5 tune getMoneyClicked 5\n"
        "6.5 tune colorPicker red\n"
        "6.5 tune dropDownMaterial 8\n"
        "6.6 tune getMoneyClicked\n",
        7.0, {"--tuning"});
    const std::vector<std::string> want = {
        "tune: unknown operation \"fly\"",
        "tune: tabClicked needs a tab index (0, 4, 5 or 6), got \"four\"",
        "tune: toggleForBoost needs on or off, got \"maybe\"",
        "tune: getMoneyClicked takes no argument, got \"5\"",
        "tune: colorPicker needs a colour #RRGGBB or #RRGGBBAA, got \"red\"",
        "tune: dropDownMaterial needs an entry from 0 to 7, got \"8\"",
    };
    for (const std::string& line : want)
        EXPECT_TRUE(logged(line)) << line;
    // 510 is the starting 10 plus one 500. Had the line with the argument 5 also paid out, it
    // would be 1010.
    EXPECT_EQ(stored("userCoinCount"), 510) << "the good line after them ran";
}

TEST_F(TuneScript, WithoutTheTuningPanelTuneLinesAreErrors) {
    run("0.5 tune getMoneyClicked\n", 1.0);
    EXPECT_EQ(SettingsManager::instance, nullptr);
    // Still -1: the starting coins are not written by themselves, so any payment would show here.
    EXPECT_EQ(stored("userCoinCount"), -1);
    EXPECT_TRUE(logged("tune getMoneyClicked: no tuning panel in this run"));
}

}  // namespace
