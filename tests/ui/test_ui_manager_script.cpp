// Tools press the panels' buttons by object name through an input script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

TEST(PanelScript, ButtonsArePressedByNameAndAnInactiveOneIsReported) {
    const fs::path dir = fs::path(RINGSHOT_TEST_TMP) / "panel_script";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "input.txt";
    // Ready to play at about 6.25 s; the game-over panel is not open, so skip is not pressable.
    std::ofstream(script) << "6.6 click MarketButton\n"
                             "7.0 click RoadsTabButton\n"
                             "7.2 click MarketCloseButton\n"
                             "8.2 click MarketButton\n"
                             "8.4 click MarketCloseButton\n"
                             "9.0 click SkipButton\n";
    const std::string cmd = shellQuoted(RINGSHOT_BINARY) + " --headless --seconds 9.5 --input " +
                            shellQuoted(script.string()) + " --store " +
                            shellQuoted((dir / "store").string()) + " --report " +
                            shellQuoted((dir / "report.json").string()) + " 2>&1 </dev/null";
    const ProgramRun r = runProgram(cmd);
    ASSERT_NE(r.code, -1) << r.output;
    EXPECT_EQ(r.code, 0) << r.output;

    const nlohmann::json report = nlohmann::json::parse(readWholeFile(dir / "report.json"));
    // Headless, the host object cannot be made: expected, so not among the errors.
    EXPECT_EQ(report["errors"], nlohmann::json::array({"click: button SkipButton is not active"}))
        << report.dump();
    EXPECT_EQ(report["expectedErrors"], nlohmann::json::array({"JavaObject异常"}));
    EXPECT_EQ(report["gameState"], "READY_FOR_SHOOT");
}

}  // namespace
