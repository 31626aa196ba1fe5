// Whole runs of the executable with each host stand-in: what the report says went to the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Each test starts the built program as a separate process with files from its own folder. It then
// judges the run by the exit code, the standard output, the JSON report and, where one is asked
// for, the log. SetUp prepares the touch that starts play at 8.5 seconds, which leaves about a
// second and a half of a ten-second run for the game.
class HostRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(RINGSHOT_TEST_TMP) / "hostrun" / test->name();
        // The folder is emptied first, so a store or report from an earlier run cannot affect this
        // one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The loading screen is over well before this touch on the start area.
        write("input.txt", "8.5 down 540 800\n8.6 up\n");
    }

    // The temporary stream closes at the end of its statement, so the file is complete before the
    // program reads it.
    fs::path write(const std::string& name, const std::string& text) const {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }

    // Runs ten seconds headless with `host` ("" for the default), stdin from `stdinText`;
    // returns the exit code and keeps stdout.
    int run(const std::string& host, const std::string& stdinText) {
        const fs::path in = write("stdin.txt", stdinText);
        std::string cmd = "'" + std::string(RINGSHOT_BINARY) + "' --headless --seconds 10";
        if (!host.empty())
            cmd += " --host " + host;
        // Errors go to /dev/null, so the captured output holds standard output alone. That is the
        // channel the pipe host writes its messages to.
        cmd += " --input '" + (dir / "input.txt").string() + "' --store '" +
               (dir / "store").string() + "' --report '" + (dir / "report.json").string() +
               "' 2>/dev/null <'" + in.string() + "'";
        ProgramRun r = runProgram(cmd);
        stdoutText = std::move(r.output);
        return r.code;
    }

    // Reads the file again on every call and throws if it is not valid JSON, which fails the test.
    nlohmann::json report() const {
        std::ifstream in(dir / "report.json");
        return nlohmann::json::parse(in);
    }

    // The field has to be present in the report as a list of strings: r is const, so looking up a
    // key cannot add a missing one.
    bool hasError(const std::string& part, const char* field = "errors") const {
        const nlohmann::json r = report();
        for (const auto& e : r[field]) {
            if (e.get<std::string>().find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    fs::path dir;
    std::string stdoutText;
};

TEST_F(HostRunTest, HeadlessDefaultHasNoHost) {
    ASSERT_EQ(run("", ""), 0);
    EXPECT_EQ(report()["gameState"], "INGAME");
    // An empty array has to be there; a missing field would compare as null and fail.
    EXPECT_EQ(report()["hostMessages"], nlohmann::json::array());
    // The missing host is expected there: logged, but not counted as something wrong.
    EXPECT_TRUE(hasError("JavaObject异常", "expectedErrors"));
    EXPECT_EQ(report()["errors"], nlohmann::json::array());
    EXPECT_EQ(stdoutText, "");
}

TEST_F(HostRunTest, SimulatedHostRecordsTheStart) {
    ASSERT_EQ(run("simulated", ""), 0);
    EXPECT_EQ(report()["hostMessages"], nlohmann::json::array({"StartGame"}));
    EXPECT_FALSE(hasError("JavaObject"));
}

TEST_F(HostRunTest, PipeHostWritesMessagesAndSurvivesBadAnswers) {
    const std::string answers =
        "nonsense\n"
        "GetAndroidMsg RewardNeverAsked\n"
        "CustomReward \xff\n"
        "CustomReward gem\n" +
        std::string(10000, 'z') + "\n";
    ASSERT_EQ(run("pipe", answers), 0);
    EXPECT_EQ(stdoutText, "StartGame\n");
    EXPECT_EQ(report()["hostMessages"], nlohmann::json::array({"StartGame"}));
    EXPECT_TRUE(hasError("host pipe: bad line 1: nonsense"));
    EXPECT_TRUE(hasError("host pipe: bad line 3"));
    // The pipe accepts this line and the next check's "CustomReward gem". These complaints come
    // from the receiver behind it.
    EXPECT_TRUE(hasError("参数异常或未注册Action:RewardNeverAsked"));
    EXPECT_TRUE(hasError("未添加数量"));
    EXPECT_TRUE(hasError("is longer than"));
}

TEST_F(HostRunTest, PipeHostWithStandardOutputClosedWritesNothingIntoTheLog) {
    // With descriptor 1 closed, the log file would be opened as descriptor 1 and take the
    // host's lines.
    const fs::path log = dir / "run.log";
    // A newly opened file gets the lowest free descriptor. Input and errors are redirected to
    // /dev/null, which keeps 0 and 2 taken, so 1 is the free number that the log could fall into.
    const std::string cmd = shellQuoted(RINGSHOT_BINARY) +
                            " --headless --seconds 10 --host pipe --input " +
                            shellQuoted((dir / "input.txt").string()) + " --store " +
                            shellQuoted((dir / "store").string()) + " --report " +
                            shellQuoted((dir / "report.json").string()) + " --log " +
                            shellQuoted(log.string()) + " >&- </dev/null 2>/dev/null";
    ASSERT_EQ(runProgram(cmd).code, 0);
    EXPECT_EQ(report()["hostMessages"], nlohmann::json::array({"StartGame"}));
    const std::string text = readWholeFile(log);
    // Finding a normal line proves that the log was really written. Without it, the missing
    // StartGame below would prove nothing.
    EXPECT_NE(text.find("[info] settings store:"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nStartGame\n"), std::string::npos) << text;
}

// The long bot run of the advertising SDK: the bot takes each bonus replay the first time.
struct AdsRun {
    int exitCode = -1;
    nlohmann::json report;
    std::string log;
    std::string output;
};

// Standard output and errors are captured together, so a failed start can be explained from
// output. The log is written to its own file and read back separately.
AdsRun runWithAds(const fs::path& dir, const std::string& args) {
    AdsRun r;
    const std::string cmd = "'" + std::string(RINGSHOT_BINARY) + "' --headless " + args +
                            " --store '" + (dir / "store").string() + "' --report '" +
                            (dir / "report.json").string() + "' --log '" +
                            (dir / "log.txt").string() + "' 2>&1 </dev/null";
    ProgramRun run = runProgram(cmd);
    r.exitCode = run.code;
    r.output = std::move(run.output);
    r.log = readWholeFile(dir / "log.txt");
    std::ifstream in(dir / "report.json");
    // The last argument turns exceptions off. A missing or broken report gives a discarded value,
    // and the caller still gets the exit code and output.
    r.report = nlohmann::json::parse(in, nullptr, false);
    return r;
}

TEST_F(HostRunTest, TheBotReplaysABonusLevelThroughTheSimulatedSdk) {
    // The fixed seed and length match those of the run without an SDK below, so the two differ in
    // the --ads option.
    const AdsRun r = runWithAds(dir, "--bot --ads simulated --seconds 240 --seed 7");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Checked before the report is indexed, since a discarded value has no fields.
    ASSERT_FALSE(r.report.is_discarded());
    EXPECT_GE(r.report["bonusReplays"].get<int>(), 1);
    EXPECT_NE(r.log.find("*************REWARDED VIDEO READY********** :"), std::string::npos);
    EXPECT_NE(r.log.find("************ SHOWING REWARDED*************"), std::string::npos);
    const auto& tracked = r.report["trackedEvents"];
    EXPECT_NE(std::find(tracked.begin(), tracked.end(), "pe2zus"), tracked.end());
    const auto& events = r.report["adEvents"];
    ASSERT_FALSE(events.empty());
    // The SDK has to report that it is initialized before it reports anything else.
    EXPECT_EQ(events[0], "OnSdkInitializedEvent");
    // The bot said yes in the consent dialog, and the answer is kept.
    EXPECT_EQ(r.report["store"]["AdConsentAnswer"], 1);
}

TEST_F(HostRunTest, WithoutAnSdkNoVideoIsReadyAndNothingIsReplayed) {
    const AdsRun r = runWithAds(dir, "--bot --ads none --seconds 240 --seed 7");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.report["bonusReplays"], 0);
    // Level 5 is a bonus level, so a bot that completes more than five levels from a fresh store
    // has passed one. The zero replays are then due to the missing video, not to a lack of
    // chances.
    EXPECT_GT(r.report["levelsCompleted"].get<int>(), 5) << "bonus levels were played";
    EXPECT_EQ(r.log.find("REWARDED VIDEO READY"), std::string::npos);
    EXPECT_EQ(r.report["adEvents"], nlohmann::json::array());
    EXPECT_EQ(r.report["trackedEvents"], nlohmann::json::array());
}

TEST_F(HostRunTest, ABadAdUnitIdStopsTheGameNamingTheField) {
    const fs::path content = dir / "content";
    // The real content is copied and only tuning.json is replaced, so the program finds its other
    // files as usual.
    fs::copy(RINGSHOT_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
    std::ofstream(content / "tuning.json", std::ios::binary | std::ios::trunc)
        << R"({"spaceBetweenStages": 15, "rewardedVideoAdUnit": "not-an-id"})";
    const AdsRun r = runWithAds(dir, "--seconds 1 --content '" + content.string() + "'");
    EXPECT_EQ(r.exitCode, 2);
    // The message has to name both the file and the field, so that whoever edits the content can
    // find the bad value.
    EXPECT_NE(r.output.find("tuning.json: rewardedVideoAdUnit"), std::string::npos) << r.output;
}

}  // namespace
