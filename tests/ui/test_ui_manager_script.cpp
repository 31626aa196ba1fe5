// Tools press the panels' buttons by object name through an input script.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) {
    return "'" + s + "'";
}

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
    const std::string cmd = quoted(RINGSHOT_BINARY) + " --headless --seconds 9.5 --input " +
                            quoted(script.string()) + " --store " +
                            quoted((dir / "store").string()) + " --report " +
                            quoted((dir / "report.json").string()) + " 2>&1 </dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        output.append(buf, n);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;

    std::ifstream in(dir / "report.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const nlohmann::json report = nlohmann::json::parse(ss.str());
    // Headless, the host object cannot be made: expected, so not among the errors.
    EXPECT_EQ(report["errors"], nlohmann::json::array({"click: button SkipButton is not active"}))
        << report.dump();
    EXPECT_EQ(report["expectedErrors"], nlohmann::json::array({"JavaObject异常"}));
    EXPECT_EQ(report["gameState"], "READY_FOR_SHOOT");
}

}  // namespace
