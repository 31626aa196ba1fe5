// The level checker's verdicts, and the fair bot against every rotation pattern.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Bot.h"
#include "app/LevelChecker.h"
#include "engine/Log.h"
#include "levels/ContentLoader.h"
#include "looks/ThemeLoader.h"
#include "shop/ShopLoader.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

const LevelChecker::Content& shipped() {
    static const LevelChecker::Content content = [] {
        eng::Log::setEchoToStderr(false);
        LevelChecker::Content c;
        LoadResult levels = ContentLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        ShopLoader::Result shop = ShopLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        ThemeLoader::Result themes = ThemeLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
        if (!levels.ok() || !shop.ok() || !themes.ok()) {
            ADD_FAILURE() << "shipped content does not load";
            return c;
        }
        c.levels = std::move(*levels.content);
        c.shop = std::move(*shop.content);
        c.themes = std::move(*themes.content);
        return c;
    }();
    return content;
}

StageInfoPtr stage(std::vector<int> obstacles, float speed, int pattern,
                   std::vector<int> closed = {}) {
    auto s = std::make_shared<StageInfo>();
    s->outerCircle_blockToBeOpenedIndexes = std::move(obstacles);
    s->innerCircle_blockToBeClosedIndexes = std::move(closed);
    s->outerCircleSpeed = speed;
    s->innerCircleSpeed = std::abs(speed);
    s->outerCircleMovementType = static_cast<MovementType>(pattern);
    s->stageBallCount = 36;
    return s;
}

// Every slot open but `gapStart` and the slot after it: a window far narrower than a
// player can time.
std::vector<int> wallWithGap(int gapStart) {
    std::vector<int> slots;
    for (int i = 0; i < 36; ++i) {
        if (i != gapStart && i != gapStart + 1)
            slots.push_back(i);
    }
    return slots;
}

// ---- The bot against each rotation pattern ----

struct PatternCase {
    int pattern;
    float speed;
};

class BotPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(BotPatternTest, PassesAtAPlayersDelayWithoutAFailure) {
    const PatternCase c = GetParam();
    // Four walls of two obstacles: wide windows, but a ball fired blindly into a stop or a
    // turn-back meets a wall.
    const StageInfoPtr s = stage({0, 1, 9, 10, 18, 19, 27, 28}, c.speed, c.pattern);
    const LevelChecker::Trial t = LevelChecker::play(shipped(), {s}, Bot::kDefaultReactionSeconds);
    EXPECT_TRUE(t.passed) << "pattern " << c.pattern << " at " << c.speed;
    EXPECT_EQ(t.attempts, 1) << "pattern " << c.pattern << " at " << c.speed;
}

INSTANTIATE_TEST_SUITE_P(EveryPattern, BotPatternTest,
                         ::testing::Values(PatternCase{0, 120.0f}, PatternCase{1, 110.0f},
                                           PatternCase{2, -100.0f}, PatternCase{3, 90.0f},
                                           PatternCase{4, -110.0f}, PatternCase{5, 70.0f},
                                           PatternCase{6, 120.0f}),
                         [](const auto& info) {
                             return "pattern" + std::to_string(info.param.pattern);
                         });

// ---- Verdicts ----

TEST(LevelCheckerTest, APassableStagePassesWithAMarginThatShrinksWithSpeed) {
    const LevelChecker::Verdict slow = LevelChecker::judge(shipped(), {stage({5, 23}, 50.0f, 3)});
    const LevelChecker::Verdict fast =
        LevelChecker::judge(shipped(), {stage({5, 6, 14, 23, 24, 32}, 120.0f, 6)});
    EXPECT_TRUE(slow.passed);
    EXPECT_EQ(slow.attempts, 1);
    EXPECT_TRUE(fast.passed);
    EXPECT_GT(slow.margin, fast.margin);
    EXPECT_GT(fast.margin, 0.0f);
}

TEST(LevelCheckerTest, AWindowTooNarrowToTimeIsNotPassed) {
    const LevelChecker::Verdict v =
        LevelChecker::judge(shipped(), {stage(wallWithGap(10), 60.0f, 0)});
    EXPECT_FALSE(v.passed);
    EXPECT_EQ(v.margin, 0.0f);
}

// ---- The player models in the checker ----

bool sameFigures(const LevelChecker::ModelFigures& a, const LevelChecker::ModelFigures& b) {
    return a.plays == b.plays && a.firstTries == b.firstTries && a.attempts == b.attempts &&
           a.failures == b.failures && a.longestStreak == b.longestStreak;
}

// The checker leaves the cosmetic glass fragments out to save time; nothing it measures may
// change with them.
TEST(LevelCheckerTest, GlassFragmentsChangeNoFigure) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "too slow under the sanitizers";
#endif
    for (const StageInfoPtr& s :
         {stage({5, 6, 14, 23, 24, 32}, 110.0f, 6), stage({0, 1, 18, 19}, -80.0f, 3, {2, 3})}) {
        const LevelChecker::Verdict without = LevelChecker::judge(shipped(), {s}, true, false);
        const LevelChecker::Verdict with = LevelChecker::judge(shipped(), {s}, true, true);
        EXPECT_EQ(without.passed, with.passed);
        EXPECT_EQ(without.attempts, with.attempts);
        EXPECT_EQ(without.margin, with.margin);
        for (int m = 0; m < LevelChecker::kModelCount; ++m)
            EXPECT_TRUE(sameFigures(without.models[m], with.models[m])) << "model " << m;
    }
}

TEST(LevelCheckerTest, TheModelsFailOnAFastCrowdedStageAndNeverOnAFreeRing) {
    using Skill = PlayerModel::Skill;
    const StageInfoPtr free = stage({}, 60.0f, 0);
    const StageInfoPtr crowded = stage({5, 6, 14, 23, 24, 32}, 120.0f, 6);
    for (Skill skill : {Skill::novice, Skill::skilled}) {
        const LevelChecker::ModelFigures f = LevelChecker::measure(shipped(), {free}, skill);
        EXPECT_EQ(f.plays, LevelChecker::kModelPlays);
        EXPECT_EQ(f.firstTries, f.plays) << PlayerModel::nameOf(skill);
        EXPECT_EQ(f.failures, 0);
    }
    const auto novice = LevelChecker::measure(shipped(), {crowded}, Skill::novice);
    const auto skilled = LevelChecker::measure(shipped(), {crowded}, Skill::skilled);
    EXPECT_GT(novice.failures, 0);
    EXPECT_LT(novice.firstTryRate(), 1.0f);
    EXPECT_GE(novice.failuresPerAttempt(), skilled.failuresPerAttempt());
}

// Rings that slow to a stop and turn back, or set off again, with an obstacle just past the
// line of fire: a quick player who trusts the motion it saw chases that obstacle into the
// stop. The skilled player sees the ring slow and fails there no more than a casual one.
TEST(LevelCheckerTest, TheSkilledPlayerFailsNoMoreThanACasualOneWhereTheRingStops) {
    using Skill = PlayerModel::Skill;
    constexpr int kPlays = 12;
    const StageInfoPtr turnsBack = stage({8, 22, 31, 35}, 60.0f, 4, {14});
    const StageInfoPtr setsOff =
        stage({0, 1, 2, 23, 24, 25, 26, 31, 32}, 95.0f, 2, {7, 17, 25, 27, 32, 33});
    for (const StageInfoPtr& s : {turnsBack, setsOff}) {
        const auto casual = LevelChecker::measure(shipped(), {s}, Skill::casual, false, kPlays);
        const auto skilled = LevelChecker::measure(shipped(), {s}, Skill::skilled, false, kPlays);
        EXPECT_GT(casual.failures, 0) << s->outerCircleSpeed;
        EXPECT_LE(skilled.failuresPerAttempt(), casual.failuresPerAttempt()) << s->outerCircleSpeed;
        EXPECT_GE(skilled.firstTryRate(), casual.firstTryRate()) << s->outerCircleSpeed;
    }
}

TEST(LevelCheckerTest, ATrapFailsFarMoreThanItsLooksPredictOrStopsAPlayerOutright) {
    std::vector<float> formula;
    std::vector<LevelChecker::Verdict> verdicts;
    auto add = [&](float looks, int failures, int attempts, int skilledStreak = 0,
                   int noviceStreak = 0) {
        LevelChecker::Verdict v;
        v.models[1].failures = failures;
        v.models[1].attempts = attempts;
        v.models[2].longestStreak = skilledStreak;
        v.models[0].longestStreak = noviceStreak;
        formula.push_back(looks);
        verdicts.push_back(v);
    };
    // Failures that grow with the looks of the stage, as most do.
    for (int i = 0; i < 10; ++i)
        add(0.1f * static_cast<float>(i), i, 20);
    add(0.2f, 16, 20);                               // 10: easy to look at, hard to play
    add(0.9f, 10, 20);                               // 11: hard, as it looks
    add(0.3f, 3, 20, LevelChecker::kTrapStreak);     // 12: stops the skilled model
    add(0.3f, 3, 20, 0, LevelChecker::kTrapStreak);  // 13: stops only the novice
    const std::vector<bool> traps = LevelChecker::findTraps(formula, verdicts);
    ASSERT_EQ(traps.size(), formula.size());
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(traps[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(traps[10]);
    EXPECT_FALSE(traps[11]);
    EXPECT_TRUE(traps[12]);
    EXPECT_FALSE(traps[13]);
}

// ---- The shipped default system ----

// Every stage of the default system and of the ladder's higher rungs judged alone by the fair
// bot and the models, once for the tests below.
struct StageFigures {
    std::map<const StageInfo*, LevelChecker::Verdict> of;
    const LevelChecker::Verdict& operator[](const StageInfoPtr& s) const { return of.at(s.get()); }
};

const StageFigures& ladderFigures() {
    static const StageFigures figures = [] {
        StageFigures f;
        std::vector<std::vector<StageInfoPtr>> singles;
        for (int index : {12, 15, 16, 17, 18, 19, 20}) {
            for (const LevelInfo& level :
                 shipped().levels.wholeLevelList[static_cast<std::size_t>(index)].levelList) {
                for (const StageInfoPtr& s : level.stages) {
                    if (f.of.emplace(s.get(), LevelChecker::Verdict{}).second)
                        singles.push_back({s});
                }
            }
        }
        // As finely as the levels were built on.
        const auto verdicts =
            LevelChecker::judgeEach(shipped(), singles, 0, true, LevelChecker::kTuningPlays);
        for (std::size_t i = 0; i < singles.size(); ++i)
            f.of[singles[i].front().get()] = verdicts[i];
        return f;
    }();
    return figures;
}

// How hard a level feels to model `m`: its stages' failures per attempt, summed.
float felt(const LevelInfo& level, int m) {
    float sum = 0.0f;
    for (const StageInfoPtr& s : level.stages)
        sum += ladderFigures()[s].models[m].failuresPerAttempt();
    return sum;
}

// How likely model `m` is to pass a level at its first try: every stage at its first.
float passedAtOnce(const LevelInfo& level, int m) {
    float p = 1.0f;
    for (const StageInfoPtr& s : level.stages)
        p *= ladderFigures()[s].models[m].firstTryRate();
    return p;
}

float meanOf(const LevelSystem& system, int from, int to,
             const std::function<float(const LevelInfo&)>& of) {
    float sum = 0.0f;
    for (int l = from; l <= to; ++l)
        sum += of(system.levelList[static_cast<std::size_t>(l - 1)]);
    return sum / static_cast<float>(to - from + 1);
}

// Judging every stage takes the whole game's plays; like the check of all shipped content, it
// runs in the optimised build only. The early levels leave the fair bot its whole margin, and
// every player model finds the later levels harder than the first ones.
TEST(ShippedTimingTest, TheDefaultSystemGetsHarderForEveryModel) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "too slow under the sanitizers; check_levels_shipped covers it in Release";
#endif
    const auto& systems = shipped().levels.wholeLevelList;
    ASSERT_GT(systems.size(), 20u);
    const LevelSystem& system = systems[12];
    ASSERT_EQ(system.levelList.size(), 100u);
    // A level leaves as much time as its tightest stage.
    auto margin = [&](const LevelInfo& level) {
        float m = LevelChecker::kMaxMargin;
        for (const StageInfoPtr& s : level.stages)
            m = std::min(m, ladderFigures()[s].margin);
        return m;
    };
    EXPECT_FLOAT_EQ(meanOf(system, 1, 20, margin), LevelChecker::kMaxMargin);
    for (int m = 0; m < LevelChecker::kModelCount; ++m) {
        auto byModel = [m](const LevelInfo& l) { return felt(l, m); };
        EXPECT_GT(meanOf(system, 41, 100, byModel), meanOf(system, 9, 20, byModel))
            << PlayerModel::nameOf(LevelChecker::kModels[m]);
    }
    // The rise is gradual: a casual player passes the first levels at the first try, and the
    // share passed at the first try never falls steeply from one block of ten to the next.
    auto firstTry = [](const LevelInfo& l) { return passedAtOnce(l, 1); };
    EXPECT_GE(meanOf(system, 1, 10, firstTry), 0.85f);
    for (int from = 1; from + 10 <= 100; from += 10) {
        EXPECT_LE(meanOf(system, from, from + 9, firstTry) -
                      meanOf(system, from + 10, from + 19, firstTry),
                  0.12f)
            << "levels " << from + 10 << " to " << from + 19;
    }
}

// Each rung of the ladder rises along its levels for the casual player, and each is harder
// than the rung below it, the first against the last.
TEST(ShippedTimingTest, EveryRungRisesAlongItsLevels) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "too slow under the sanitizers; check_levels_shipped covers it in Release";
#endif
    const auto& systems = shipped().levels.wholeLevelList;
    auto casual = [](const LevelInfo& l) { return felt(l, 1); };
    std::vector<float> rungs;
    for (int index : {12, 15, 16, 17, 18, 19, 20}) {
        const LevelSystem& system = systems[static_cast<std::size_t>(index)];
        ASSERT_EQ(system.levelList.size(), 100u) << index;
        EXPECT_LT(meanOf(system, 1, 8, casual), meanOf(system, 9, 48, casual)) << index;
        EXPECT_LT(meanOf(system, 9, 48, casual), meanOf(system, 59, 98, casual)) << index;
        rungs.push_back(meanOf(system, 1, 100, casual));
    }
    EXPECT_LT(rungs.front(), rungs.back());
    EXPECT_LT(rungs[0] + rungs[1] + rungs[2], rungs[4] + rungs[5] + rungs[6]);
    // Rung by rung, each a clear step above the one below for the casual player. The novice
    // finds no rung easier than the one below; the skilled player fails so seldom that only
    // the top rung against the bottom one tells.
    for (std::size_t r = 1; r < rungs.size(); ++r)
        EXPECT_GT(rungs[r], 1.05f * rungs[r - 1]) << "rung " << r;
    std::vector<float> novice;
    std::vector<float> skilled;
    for (int index : {12, 15, 16, 17, 18, 19, 20}) {
        const LevelSystem& system = systems[static_cast<std::size_t>(index)];
        novice.push_back(meanOf(system, 1, 100, [](const LevelInfo& l) { return felt(l, 0); }));
        skilled.push_back(meanOf(system, 1, 100, [](const LevelInfo& l) { return felt(l, 2); }));
    }
    for (std::size_t r = 1; r < novice.size(); ++r)
        EXPECT_GE(novice[r], novice[r - 1]) << "rung " << r;
    EXPECT_LT(skilled.front(), skilled.back());
}

// Each block of ten levels after the teaching ones ends on a peak and the next opens on a rest:
// for the casual player no rest is harder than the peak before it, and over the ladder the
// rests are clearly easier than the peaks.
TEST(ShippedTimingTest, EveryRestIsEasierThanThePeakBeforeIt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "too slow under the sanitizers; check_levels_shipped covers it in Release";
#endif
    const auto& systems = shipped().levels.wholeLevelList;
    float peaks = 0.0f;
    float rests = 0.0f;
    for (int index : {12, 15, 16, 17, 18, 19, 20}) {
        const auto& levels = systems[static_cast<std::size_t>(index)].levelList;
        ASSERT_EQ(levels.size(), 100u) << index;
        for (int peak = 18; peak < 100; peak += 10) {  // 1-based: the rest is level peak + 1
            const float p = felt(levels[static_cast<std::size_t>(peak - 1)], 1);
            const float r = felt(levels[static_cast<std::size_t>(peak)], 1);
            EXPECT_LE(r, p) << "system " << index << " level " << peak + 1;
            peaks += p;
            rests += r;
        }
    }
    EXPECT_LT(rests, 0.85f * peaks);
}

// ---- The command ----

class CheckLevelsRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(RINGSHOT_TEST_TMP) / "check" / test->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(RINGSHOT_SOURCE_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    }

    // Small stage lists and 21 systems of one level each (the default one of 25).
    void writeContent(const std::string& hardStage) {
        const std::string easy =
            R"({"stages": [
              {"innerCircle_blockToBeClosedIndexes": [], "outerCircle_blockToBeOpenedIndexes": [],
               "innerCircleSpeed": 45, "outerCircleSpeed": 45, "innerCircleMovementType": 0,
               "outerCircleMovementType": 0, "stageBallCount": 36},
              {"innerCircle_blockToBeClosedIndexes": [], "outerCircle_blockToBeOpenedIndexes": [18],
               "innerCircleSpeed": 50, "outerCircleSpeed": 50, "innerCircleMovementType": 0,
               "outerCircleMovementType": 0, "stageBallCount": 36},
              {"innerCircle_blockToBeClosedIndexes": [], "outerCircle_blockToBeOpenedIndexes": [4, 22],
               "innerCircleSpeed": 60, "outerCircleSpeed": -60, "innerCircleMovementType": 0,
               "outerCircleMovementType": 1, "stageBallCount": 36}]})";
        for (const char* list : {"easy", "medium", "old"})
            write("stages/" + std::string(list) + ".json", easy);
        write("stages/hard.json", "{\"stages\": [" + hardStage + "]}");
        nlohmann::json systems = nlohmann::json::array();
        for (int s = 0; s < 21; ++s) {
            nlohmann::json levels = nlohmann::json::array();
            for (int l = 0; l < (s == 0 ? 25 : 1); ++l)
                levels.push_back({{"stages", {"easy:1", "easy:2"}}});
            systems.push_back({{"levels", levels}});
        }
        write("levels/systems.json", nlohmann::json{{"systems", systems}}.dump());
    }

    void write(const std::string& file, const std::string& text) const {
        std::ofstream(dir / "content" / file, std::ios::binary | std::ios::trunc) << text;
    }

    int run(std::string& output) const { return run(dir / "out" / "levels.json", output); }

    int run(const fs::path& report, std::string& output) const {
        const std::string cmd = "'" + std::string(RINGSHOT_BINARY) +
                                "' --check-levels --content '" + (dir / "content").string() +
                                "' --report '" + report.string() + "' 2>&1";
        ProgramRun r = runProgram(cmd);
        output += r.output;
        return r.code;
    }

    fs::path dir;
};

std::string hardStageJson(const std::vector<int>& obstacles, int speed, int pattern) {
    return nlohmann::json{{"innerCircle_blockToBeClosedIndexes", nlohmann::json::array()},
                          {"outerCircle_blockToBeOpenedIndexes", obstacles},
                          {"innerCircleSpeed", speed},
                          {"outerCircleSpeed", speed},
                          {"innerCircleMovementType", 0},
                          {"outerCircleMovementType", pattern},
                          {"stageBallCount", 36}}
        .dump();
}

// The stage of the passable content below, with a return at speed: the fair bot passes it,
// but every model fails on it again and again.
TEST_F(CheckLevelsRunTest, ATrapShipsAndTheCheckExitsTwoNamingIt) {
    writeContent(hardStageJson({3, 4, 12, 21, 22, 30}, 100, 4));
    std::string output;
    ASSERT_EQ(run(output), 2) << output;
    EXPECT_NE(output.find("stage hard:0 is a trap"), std::string::npos) << output;
    EXPECT_EQ(output.find("cannot be passed"), std::string::npos) << output;
    std::ifstream in(dir / "out" / "levels.json");
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object());
    const nlohmann::json& hard = report["stages"][6];
    EXPECT_TRUE(hard["passed"].get<bool>());
    EXPECT_TRUE(hard["trap"].get<bool>());
    EXPECT_GT(hard["difficulty"].get<double>(), 0.5) << "the casual model's failures";
    EXPECT_EQ(hard["models"]["casual"]["longestStreak"], LevelChecker::kTrapStreak);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_FALSE(report["stages"][i]["trap"].get<bool>()) << i;
}

TEST_F(CheckLevelsRunTest, PassableContentExitsZeroWithReportTableAndPlot) {
    writeContent(hardStageJson({3, 4, 21, 22}, 70, 0));
    std::string output;
    ASSERT_EQ(run(output), 0) << output;
    std::ifstream in(dir / "out" / "levels.json");
    const nlohmann::json report = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(report.is_object());
    ASSERT_EQ(report["stages"].size(), 10u);
    const nlohmann::json& hard = report["stages"][6];
    EXPECT_EQ(hard["list"], "hard");
    EXPECT_EQ(hard["index"], 0);
    EXPECT_TRUE(hard["passed"].get<bool>());
    EXPECT_GE(hard["attempts"].get<int>(), 1);
    EXPECT_GT(hard["formula"].get<double>(), 0.0);
    for (const char* model : {"novice", "casual", "skilled"}) {
        EXPECT_GE(hard["models"][model]["firstTry"].get<double>(), 0.0) << model;
        EXPECT_LE(hard["models"][model]["firstTry"].get<double>(), 1.0) << model;
    }
    EXPECT_EQ(hard["difficulty"], hard["models"]["casual"]["failuresPerAttempt"]);
    EXPECT_FALSE(report["systems"][12]["blocks"].empty());
    EXPECT_TRUE(report["ladder"][0]["models"].contains("novice"));
    ASSERT_EQ(report["systems"].size(), 21u);
    EXPECT_EQ(report["systems"][0]["levels"].size(), 25u);
    const nlohmann::json& level = report["systems"][3]["levels"][0];
    EXPECT_EQ(level["level"], 1);
    EXPECT_TRUE(level["passed"].get<bool>());
    EXPECT_GT(level["margin"].get<double>(), 0.0);
    EXPECT_EQ(report["ladder"].size(), 7u);
    EXPECT_TRUE(fs::file_size(dir / "out" / "levels.csv") > 0);
    std::ifstream svg(dir / "out" / "levels.svg");
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<svg"), std::string::npos);
    EXPECT_NE(text.find("<polyline"), std::string::npos);
}

TEST_F(CheckLevelsRunTest, AReportNamedLikeItsTableOrPlotIsNotOverwritten) {
    writeContent(hardStageJson({3, 4, 21, 22}, 70, 0));
    for (const char* name : {"NAME.csv", "NAME.svg", "NAME.Csv"}) {
        const fs::path out = dir / "out" / name;
        std::string output;
        ASSERT_EQ(run(out, output), 0) << output;
        const nlohmann::json report = nlohmann::json::parse(readWholeFile(out), nullptr, false);
        ASSERT_TRUE(report.is_object()) << name;
        EXPECT_EQ(report["stages"].size(), 10u) << name;
        EXPECT_EQ(readWholeFile(out.string() + ".csv").rfind("kind,", 0), 0u) << name;
        EXPECT_NE(readWholeFile(out.string() + ".svg").find("<svg"), std::string::npos) << name;
    }
}

TEST_F(CheckLevelsRunTest, AnImpassableStageExitsTwoAndIsNamed) {
    writeContent(hardStageJson(wallWithGap(20), 80, 0));
    std::string output;
    EXPECT_EQ(run(output), 2) << output;
    EXPECT_NE(output.find("stage hard:0 cannot be passed"), std::string::npos) << output;
    EXPECT_EQ(output.find("stage easy:"), std::string::npos) << output;
}

TEST_F(CheckLevelsRunTest, AReportThatCannotBeWrittenIsNamedBeforeTheCheck) {
    // A file where the report's folder should be.
    write("blocker", "");
    const fs::path report = dir / "content" / "blocker" / "levels.json";
    std::string output;
    EXPECT_EQ(run(report, output), 2) << output;
    EXPECT_NE(output.find("cannot write the report " + report.string()), std::string::npos)
        << output;
    EXPECT_EQ(output.find("level check:"), std::string::npos) << output;
}

}  // namespace
