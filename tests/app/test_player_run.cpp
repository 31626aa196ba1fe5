// Long runs of the real executable with a player model at the controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Store.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

fs::path storeOf(const std::string& name) {
    return fs::path(RINGSHOT_TEST_TMP) / "player" / name / "store";
}

// Runs the game on the store of `name`, a fresh one unless told; returns its report.
nlohmann::json playRun(const std::string& name, const std::string& args, bool fresh = true) {
    const fs::path dir = fs::path(RINGSHOT_TEST_TMP) / "player" / name;
    if (fresh)
        fs::remove_all(dir);
    fs::create_directories(dir);
    const ProgramRun r =
        runProgram(shellQuoted(RINGSHOT_BINARY) + " --headless " + args + " --store " +
                   shellQuoted((dir / "store").string()) + " --report " +
                   shellQuoted((dir / "report.json").string()) + " 2>&1 </dev/null");
    EXPECT_EQ(r.code, 0) << r.output;
    return nlohmann::json::parse(readWholeFile(dir / "report.json"), nullptr, false);
}

}  // namespace

// A casual player fails now and then; the simulated host grants the second chance each time.
// The report's attempts tell the same story as its counters.
TEST(PlayerRunTest, ACasualPlayerMeetsGameOversAndSecondChances) {
    // From level 30 on, where a casual player fails about one attempt in eight.
    playRun("casual600", "--seconds 1");
    eng::Store::openDirectory(storeOf("casual600").string())->setInt("LEVEL", 30);
    const nlohmann::json rep =
        playRun("casual600", "--player casual --host simulated --seconds 600 --seed 2", false);
    ASSERT_TRUE(rep.is_object());
    EXPECT_GE(rep["gameOvers"].get<int>(), 1) << rep.dump();
    EXPECT_GE(rep["secondChances"].get<int>(), 1) << rep.dump();
    EXPECT_GE(rep["levelsCompleted"].get<int>(), 10);
    const nlohmann::json& attempts = rep["levelAttempts"];
    ASSERT_TRUE(attempts.is_array());
    int failures = 0;
    int passed = 0;
    int previous = 29;
    for (const auto& a : attempts) {
        EXPECT_GE(a["attempts"].get<int>(), 1);
        failures += a["attempts"].get<int>() - 1;
        passed += a["passed"].get<bool>() ? 1 : 0;
        EXPECT_EQ(a["level"].get<int>(), previous + 1) << "levels in play order";
        previous = a["level"].get<int>();
    }
    EXPECT_EQ(failures, rep["gameOvers"].get<int>());
    EXPECT_EQ(passed, rep["levelsCompleted"].get<int>());
    EXPECT_EQ(previous, rep["LEVEL"].get<int>()) << "the level under way is listed last";
}

// Without a host no reward comes: after a game over the model skips and plays the level again,
// and that level lists every attempt.
TEST(PlayerRunTest, ANoviceWithoutAHostPlaysAFailedLevelAgain) {
    const nlohmann::json rep = playRun("novice", "--player novice --seconds 300 --seed 1");
    ASSERT_TRUE(rep.is_object());
    EXPECT_EQ(rep["secondChances"].get<int>(), 0);
    ASSERT_GE(rep["gameOvers"].get<int>(), 1) << rep.dump();
    bool retried = false;
    for (const auto& a : rep["levelAttempts"])
        retried = retried || (a["attempts"].get<int>() >= 2 && a["passed"].get<bool>());
    EXPECT_TRUE(retried) << rep["levelAttempts"].dump();
}

TEST(PlayerRunTest, AnUnknownSkillIsBadUsage) {
    const ProgramRun r = runProgram(shellQuoted(RINGSHOT_BINARY) +
                                    " --headless --seconds 1 --player expert 2>&1 </dev/null");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("--player: expected novice, casual or skilled"), std::string::npos)
        << r.output;
}
