// A purchase made the way a player makes it: the real executable, its store and clicks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Store.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

TEST(ShopRun, APurchaseIsStoredAndSurvivesTheNextLaunch) {
    const fs::path dir = fs::path(RINGSHOT_TEST_TMP) / "shop-run";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The store object is a temporary and is gone at the end of this statement, before the program
    // opens the same directory.
    eng::Store::openDirectory((dir / "store").string())->setInt("userCoinCount", 100);
    std::ofstream(dir / "input.txt") << "# open the shop, buy the second character, close\n"
                                        "3.0 click MarketButton\n"
                                        "3.2 click CharItem1BuyBtn\n"
                                        "3.4 click MarketCloseButton\n";
    // Both launches share one store directory and overwrite one report, so each report has to be
    // read before the next launch. The exit code is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    const auto run = [&](const std::string& extra) {
        // Four seconds of play leave time after the last click at 3.4.
        const std::string cmd = std::string("'") + RINGSHOT_BINARY +
                                "' --headless --seconds 4 --store '" + (dir / "store").string() +
                                "' --report '" + (dir / "report.json").string() + "'" + extra +
                                " 2>&1 </dev/null";
        EXPECT_EQ(runProgram(cmd).code, 0);
        std::ifstream in(dir / "report.json");
        return nlohmann::json::parse(in);
    };

    const nlohmann::json first = run(" --input '" + (dir / "input.txt").string() + "'");
    // Headless there is no host; that line is expected, so no error is left.
    EXPECT_EQ(first["errors"], nlohmann::json::array()) << first.dump();
    // The second character costs 60, so 100 coins leave 40.
    EXPECT_EQ(first["coins"], 40);
    EXPECT_EQ(first["store"]["UnlockedCharacterIDs"], "_0__1_");
    EXPECT_EQ(first["store"]["lastSelectedCharacterID"], 1);

    // No clicks this time: the coins and the selection can come only from the store.
    const nlohmann::json second = run("");
    EXPECT_EQ(second["coins"], 40);
    EXPECT_EQ(second["store"]["lastSelectedCharacterID"], 1);
    EXPECT_EQ(second["errors"], nlohmann::json::array()) << second.dump();
}

}  // namespace
