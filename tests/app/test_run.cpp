// Runs the real executable the way players, CI and tools do.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/Store.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

// Starts the built game through a shell and judges it from outside: by its exit code, its printed
// output and the files it leaves. The fixture gives each test an emptied folder, builds the
// command line, sends store, report and log into that folder and reads the report back as JSON. A
// test that launches the game twice hands state over through the store, since the folder is
// emptied before a test and not between its runs. The tests expect code 0 from a run that played,
// even when its report lists errors, and code 2 from a start that was refused.
class RunTest : public ::testing::Test {
  protected:
    // The folder is named after the test alone, so test names within this fixture must differ. It
    // is cleared before the test and not after it, which leaves the files of a failed test there
    // to look at.
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(RINGSHOT_TEST_TMP) / "run" / test->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    ProgramRun run(const std::string& args) const { return runWith("", "--headless " + args); }
    // `env` goes before the program: "env -u DISPLAY" and the like.
    ProgramRun runWith(const std::string& env, const std::string& args) const {
        // Standard error is folded into the output, so checks on r.output see both streams, and
        // input from /dev/null keeps the program from waiting on a terminal. `env` and `args`
        // reach the shell as they are: a path in them must go through shellQuoted first.
        const std::string cmd =
            env + " " + shellQuoted(RINGSHOT_BINARY) + " " + args + " 2>&1 </dev/null";
        return runProgram(cmd);
    }
    // The text starts with a space so that it can be appended straight to other arguments. It
    // already holds --store, --report and --log, so a test that needs its own value for one of
    // these builds its arguments by hand.
    std::string storeArgs() const {
        return " --store " + shellQuoted((dir / "store").string()) + " --report " +
               shellQuoted((dir / "report.json").string()) + " --log " +
               shellQuoted((dir / "log.txt").string());
    }
    // Parsing throws on a missing or broken report, which is why tests assert the exit code first.
    // The file is read anew at each call, so after a second run this gives the second run's
    // report.
    nlohmann::json report() const {
        return nlohmann::json::parse(readWholeFile(dir / "report.json"));
    }
    // `name` may hold a folder, as in "store/settings.db", but that folder must exist already,
    // because a stream creates no directories. The stream is a temporary that closes at the end of
    // its statement, so the text is on disk before a program is started on it.
    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path p = dir / name;
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // A copy of the shipped content that a test may break.
    fs::path contentCopy() const {
        const fs::path copy = dir / "content";
        // Without an overwrite option the copy throws on files that exist already, so call this
        // once per test.
        fs::copy(RINGSHOT_SOURCE_CONTENT_DIR, copy, fs::copy_options::recursive);
        return copy;
    }

    // Set in SetUp; every path a helper builds hangs below it.
    fs::path dir;
};

TEST_F(RunTest, HeadlessRunStartsTheFirstLevelAndCountsLaunches) {
    // Both launches use the same store with nothing cleared in between, so the open count must
    // read 1 after the first and 2 after the second.
    for (int launch = 1; launch <= 2; ++launch) {
        const ProgramRun r = run("--seconds 6" + storeArgs());
        ASSERT_EQ(r.code, 0) << r.output;
        const std::string log = readWholeFile(dir / "log.txt");
        EXPECT_NE(log.find("remote value check, LevelGroupID: 11"), std::string::npos) << log;
        EXPECT_NE(log.find("get level info: 12"), std::string::npos) << log;

        const nlohmann::json rep = report();
        for (const char* key : {"frames", "time", "gameState", "LEVEL", "score", "BEST_SCORE",
                                "coins", "levelsCompleted", "stagesCompleted", "gameOvers",
                                "secondChances", "hostMessages", "errors", "store"}) {
            EXPECT_TRUE(rep.contains(key)) << key;
        }
        // Six seconds at the default step of 1/60 s make 360 frames.
        EXPECT_EQ(rep["frames"], 360);
        EXPECT_EQ(rep["gameState"], "READY_FOR_SHOOT");
        EXPECT_EQ(rep["errors"], nlohmann::json::array());
        EXPECT_EQ(rep["store"]["GAME_OPEN_COUNT"], launch);
    }
}

TEST_F(RunTest, FramesAndTimeStepDecideTheEnd) {
    const ProgramRun r = run("--frames 30 --dt 0.02" + storeArgs());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(report()["frames"], 30);
    // 30 frames of 0.02 s are 0.6 s; the tolerance allows for rounding in the summed steps.
    EXPECT_NEAR(report()["time"].get<double>(), 0.6, 1e-6);
}

// The message stays in sight: one line of it, then one line pointing to --help.
TEST_F(RunTest, BadUsageEndsWithCodeTwoTheMessageAndAPointerToHelp) {
    struct Case {
        const char* args;
        const char* message;
    };
    // The cases cover a missing value, a negative one, one that is no number, an unknown option
    // and a malformed size. The last one conflicts with the --headless that run() puts in front,
    // as no frame is drawn there.
    for (const Case& c :
         {Case{"--seconds", "--seconds"}, Case{"--seconds -1", "--seconds"},
          Case{"--frames x", "--frames"}, Case{"--bogus", "--bogus"}, Case{"--size 10", "--size"},
          Case{"--screenshot shot.png", "--screenshot draws a frame"}}) {
        const ProgramRun r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.rfind("ringshot: ", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        // Two newlines mean exactly two lines: the message and the pointer to help. A full option
        // list printed here would fail the check.
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 2) << r.output;
        EXPECT_TRUE(r.output.ends_with("\nringshot --help lists every option\n")) << r.output;
    }
}

TEST_F(RunTest, BrokenContentNamesTheFileAndTheField) {
    const fs::path content = contentCopy();
    std::string bonus = readWholeFile(content / "bonus.json");
    const std::size_t at = bonus.find("\"ballCount\"");
    ASSERT_NE(at, std::string::npos);
    // The 11 characters replaced are the nine letters of the key and its two quotes. Renaming the
    // key keeps the file valid JSON, so what the game meets is a missing field and not a syntax
    // error.
    bonus.replace(at, 11, "\"ballCountX\"");
    std::ofstream(content / "bonus.json", std::ios::binary) << bonus;

    // A window is made while the content loads: its run ends the same way, before a frame.
    // (Leak checks would report what the GL driver and fontconfig keep to the end.)
    for (const bool windowed : {false, true}) {
        const std::string args =
            "--seconds 1 --content " + shellQuoted(content.string()) + storeArgs();
        // The windowed case goes through runWith because run() would add --headless. SDL's
        // offscreen and dummy drivers let it open a window and audio on a machine that has
        // neither.
        const ProgramRun r =
            windowed
                ? runWith(
                      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0",
                      "--ads none --host none " + args)
                : run(args);
        EXPECT_EQ(r.code, 2) << windowed << "\n" << r.output;
        EXPECT_NE(r.output.find("bonus.json: "), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("ballCount"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("first frame drawn"), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(dir / "store" / "settings.db"))
            << "a refused start touches no save";
    }
}

TEST_F(RunTest, BrokenInputScriptNamesTheLine) {
    // The bad word stands on the third line, and the comment line counts too, so the message must
    // say input.txt:3 and not 2.
    const fs::path script = write("input.txt", "# start\n0.5 down 10 10\n0.6 jump\n");
    const ProgramRun r = run("--seconds 1 --input " + shellQuoted(script.string()) + storeArgs());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("input.txt"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("input.txt:3: "), std::string::npos) << r.output;
}

TEST_F(RunTest, UnknownClickIsAnErrorLineAndTheRunGoesOn) {
    const fs::path script = write("input.txt", "0.5 click NoSuchButton\n");
    const ProgramRun r = run("--seconds 2 --input " + shellQuoted(script.string()) + storeArgs());
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json rep = report();
    // Exactly one error is expected: the click is reported once and not again on later frames.
    ASSERT_EQ(rep["errors"].size(), 1u) << rep.dump();
    EXPECT_NE(rep["errors"][0].get<std::string>().find("NoSuchButton"), std::string::npos);
}

TEST_F(RunTest, GarbageStoreIsReportedKeptAndPlayedAround) {
    fs::create_directories(dir / "store");
    const std::string garbage(2048, '\x7f');
    write("store/settings.db", garbage);
    const ProgramRun r = run("--seconds 3" + storeArgs());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(report()["errors"].empty());
    // Comparing all 2048 bytes shows that the unreadable store was neither repaired nor replaced
    // by a fresh one.
    EXPECT_EQ(readWholeFile(dir / "store" / "settings.db"), garbage);
}

TEST_F(RunTest, RemoteSettingsAreStoredAndABadFileChangesNothing) {
    const fs::path good =
        write("remote.json", R"({"levelGroupID": 4, "Bonus3ActiveStatus": true})");
    ProgramRun r = run("--seconds 3 --remote-settings " + shellQuoted(good.string()) + storeArgs());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(report()["store"]["levelGroupID"], 4);
    // The JSON value true comes back from the store as the number 1.
    EXPECT_EQ(report()["store"]["Bonus3ActiveStatus"], 1);

    // This text is wrong twice over: a word where a number belongs, and no closing brace. The run
    // after it shares the store with the first, so the 4 it reports is the value saved there.
    const fs::path bad = write("bad.json", R"({"levelGroupID": "five")");
    r = run("--seconds 3 --remote-settings " + shellQuoted(bad.string()) + storeArgs());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(report()["store"]["levelGroupID"], 4);
    ASSERT_FALSE(report()["errors"].empty());
    EXPECT_NE(report()["errors"][0].get<std::string>().find("bad.json"), std::string::npos);
}

TEST_F(RunTest, BotClearsLevelsIncludingABonusLevel) {
    const ProgramRun r = run("--bot --seconds 150 --seed 7" + storeArgs());
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json rep = report();
    EXPECT_GE(rep["levelsCompleted"].get<int>(), 6) << rep.dump();
    EXPECT_GE(rep["LEVEL"].get<int>(), 6) << "a bonus level is every fifth";
    EXPECT_GT(rep["coins"].get<int>(), 10) << "bonus golds pay coins";
    EXPECT_GE(rep["BEST_SCORE"].get<int>(), rep["score"].get<int>());
    EXPECT_EQ(rep["errors"], nlohmann::json::array()) << rep.dump();
    // Errors that a run without a host is bound to meet are listed apart, so `errors` can still be
    // required to be empty.
    EXPECT_EQ(rep["expectedErrors"], nlohmann::json::array({"JavaObject异常"}))
        << "no host headless";
}

// From the second launch on, late levels bring the rate prompt; the bot answers it and plays on.
TEST_F(RunTest, BotAnswersTheRatePromptAndPlaysOn) {
    // This short run makes the store and counts as the first launch. LEVEL is then raised to 9
    // between the runs, so the bot run is the second launch and begins at a late level.
    ASSERT_EQ(run("--seconds 1" + storeArgs()).code, 0);
    eng::Store::openDirectory((dir / "store").string())->setInt("LEVEL", 9);
    const ProgramRun r = run("--bot --seconds 150 --seed 7" + storeArgs());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_GE(report()["levelsCompleted"].get<int>(), 5) << report().dump();
}

TEST_F(RunTest, HoldingFireWithoutLookingEndsInGameOver) {
    // The finger goes down at 6 s and stays at one point until 150 s, when the run ends too, so
    // balls are fired with no regard to where the obstacles are.
    const fs::path script = write("hold.txt", "6 down 540 600\n150 up\n");
    const ProgramRun r = run("--seconds 150 --input " + shellQuoted(script.string()) + storeArgs());
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_GE(report()["gameOvers"].get<int>(), 1) << report().dump();
}

// With no display SDL would draw offscreen, unseen and without end; the game says so at once.
TEST_F(RunTest, AWindowWithNoDisplayStopsAtOnceAndNamesTheWaysOut) {
    struct Case {
        const char* env;
        const char* named;
    };
    // SDL_VIDEODRIVER is unset in both cases, as a value inherited from the test environment would
    // choose a driver and hide the missing display. The first case names no display at all; the
    // second names one that should have no server behind it.
    for (const Case& c :
         {Case{"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
               "neither DISPLAY nor WAYLAND_DISPLAY"},
          Case{"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4711", "DISPLAY=:4711"}}) {
        // A screenshot run asks for a window too.
        for (const std::string& extra :
             {std::string(),
              " --seconds 1 --screenshot " + shellQuoted((dir / "shot.png").string())}) {
            // timeout: a run that falls back to offscreen would otherwise never end. Leak checks
            // would report what SDL's display probe leaves in D-Bus.
            const ProgramRun r =
                runWith(std::string(c.env) + " ASAN_OPTIONS=detect_leaks=0 timeout 20",
                        "--store " + shellQuoted((dir / "s").string()) + extra);
            // A run cut off by timeout ends with 124, so a hang cannot pass for a refusal.
            EXPECT_EQ(r.code, 2) << c.env << extra << "\n" << r.output;
            EXPECT_EQ(r.output.rfind("ringshot: ", 0), 0u) << "the game's message first\n"
                                                           << r.output;
            EXPECT_NE(r.output.find(c.named), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << r.output;
            EXPECT_FALSE(fs::exists(dir / "shot.png"));
        }
    }
}

TEST_F(RunTest, AnUnwritableReportStopsTheRunAtStartWithTheReason) {
    fs::create_directories(dir / "adir");
    struct Case {
        fs::path report;
        const char* reason;
    };
    // The first path lacks its parent folders, which the game is expected not to create; the
    // second is a folder itself. Each must give the system's own reason.
    for (const Case& c : {Case{dir / "no" / "such" / "report.json", "No such file or directory"},
                          Case{dir / "adir", "Is a directory"}}) {
        // The store is named by hand here because storeArgs() would add a second --report.
        const ProgramRun r = run("--seconds 30 --store " + shellQuoted((dir / "s").string()) +
                                 " --report " + shellQuoted(c.report.string()));
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find("cannot write the report " + c.report.string() + ": " + c.reason),
                  std::string::npos)
            << r.output;
        // Stopped before the scene was built: nothing was played.
        EXPECT_EQ(r.output.find("get level info"), std::string::npos) << r.output;
    }
    EXPECT_FALSE(fs::exists(dir / "s" / "settings.db")) << "nothing touched the store";
}

// Only names the store: the folder is made by a run, not by asking for help.
TEST_F(RunTest, HelpNamesTheStoreAndTheExitCodesAndMakesNothing) {
    struct Case {
        std::string env;
        fs::path store;
    };
    const std::string home = shellQuoted((dir / "home").string());
    // The first case falls back to .local/share under HOME, the second takes XDG_DATA_HOME. Its
    // value ends in a slash, and the expected path shows that no double slash may come of it.
    for (const Case& c :
         {Case{"env -u XDG_DATA_HOME HOME=" + home, dir / "home/.local/share/ringshot/settings.db"},
          Case{"env HOME=" + home + " XDG_DATA_HOME=" + shellQuoted((dir / "data").string() + "/"),
               dir / "data/ringshot/settings.db"}}) {
        // Both cases share these folders, so they are cleared each time. `home` is made again
        // empty and `data` is left out, so anything found in either afterwards was made by the
        // program.
        fs::remove_all(dir / "home");
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "home");
        const ProgramRun r = runWith(c.env, "--help");
        ASSERT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find("saved settings: " + c.store.string() + "\n"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("exit codes: 0"), std::string::npos) << r.output;
        EXPECT_TRUE(fs::is_empty(dir / "home")) << c.env;
        EXPECT_FALSE(fs::exists(dir / "data")) << c.env;
    }
}

// Script lines keep the run's time, so a pause holds game time but not the run.
TEST_F(RunTest, FocusLinesPauseAHeadlessRunAndItsTimeHolds) {
    const fs::path script =
        write("input.txt", "3 focus lost\n6 focus gained\n7 key p\n8 key escape\n");
    const ProgramRun r = run("--seconds 10 --input " + shellQuoted(script.string()) + storeArgs());
    ASSERT_EQ(r.code, 0) << r.output;
    const nlohmann::json rep = report();
    EXPECT_EQ(rep["frames"], 600);
    // Focus is away from 3 to 6 s and the p key pauses from 7 until escape at 8 s, so 10 - 3 - 1 =
    // 6 s of game time remain while all 600 frames are counted. The tolerance of 0.05 s is three
    // frames.
    EXPECT_NEAR(rep["time"].get<double>(), 10.0 - 3.0 - 1.0, 0.05) << rep.dump();
    EXPECT_EQ(rep["errors"], nlohmann::json::array());
    const std::string log = readWholeFile(dir / "log.txt");
    EXPECT_NE(log.find("paused: the app left the screen"), std::string::npos) << log;
    EXPECT_NE(log.find("paused by the player"), std::string::npos) << log;
}

// Saves of earlier builds, one folder deeper, are found and moved up: no progress is lost.
TEST_F(RunTest, TheStoreOfEarlierBuildsMovesUpToTheNamedFolder) {
    // With HOME set to the test folder and XDG_DATA_HOME unset, this is the default store folder.
    // The older layout is imitated by a second `ringshot` folder inside it.
    const fs::path data = dir / ".local" / "share" / "ringshot";
    eng::Store::openDirectory((data / "ringshot").string())->setInt("LEVEL", 7);
    const std::string home = "env -u XDG_DATA_HOME HOME=" + shellQuoted(dir.string());
    // No --store is given: the move concerns the default folder, so the game has to find that by
    // itself.
    const std::string args =
        "--headless --seconds 1 --report " + shellQuoted((dir / "report.json").string());
    ProgramRun r = runWith(home, args);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(report()["LEVEL"], 7) << r.output;
    EXPECT_TRUE(fs::exists(data / "settings.db"));
    // The old file must be gone, so the store was moved and not copied.
    EXPECT_FALSE(fs::exists(data / "ringshot" / "settings.db"));
    EXPECT_NE(r.output.find("settings store: " + (data / "settings.db").string()),
              std::string::npos)
        << r.output;

    // Once a store is in place, an old one beside it is left alone.
    eng::Store::openDirectory((data / "ringshot").string())->setInt("LEVEL", 3);
    // The old folder now holds LEVEL 3 and the store in place holds 7. Reporting 7 and leaving the
    // old file where it is shows that the move does not overwrite newer progress.
    r = runWith(home, args);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(report()["LEVEL"], 7);
    EXPECT_TRUE(fs::exists(data / "ringshot" / "settings.db"));
}

}  // namespace
