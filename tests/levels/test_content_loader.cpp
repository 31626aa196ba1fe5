/*
 * Writes small content folders to disk, loads them with ContentLoader and checks either the
 * records or the error text. Fixture holds the JSON of the seven files in a valid state; a test
 * changes a part of it, calls write() and then load(). The syntax tests overwrite bonus.json with
 * raw text after write(). Because write() clears the folder first, a case cannot pass or fail on
 * files left by another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "levels/ContentLoader.h"
#include "levels/LevelTestSupport.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The defaults form a valid stage: outer pattern 1 needs a moving ring, and both speeds are
// non-zero. Indexes count the 36 parts of a ring from 0 to 35. Two empty lists are valid too, as
// the fixture's third easy stage shows.
json stage(std::vector<int> closed = {}, std::vector<int> open = {3, 4}) {
    return {{"innerCircle_blockToBeClosedIndexes", closed},
            {"outerCircle_blockToBeOpenedIndexes", open},
            {"innerCircleSpeed", 50},
            {"outerCircleSpeed", 60.5},
            {"innerCircleMovementType", 0},
            {"outerCircleMovementType", 1},
            {"stageBallCount", 36}};
}

// Each level gets its own copy of the same stage entries, so changing one level of the result
// leaves the others alone.
json levels(int count, json stages) {
    json out = json::array();
    for (int i = 0; i < count; ++i)
        out.push_back({{"stages", stages}});
    return out;
}

// The smallest content that passes every check; each case breaks one thing of it.
struct Fixture {
    // Three is the least this list may have, so "easy:2" is the last valid reference and "easy:3"
    // points past the end.
    json easy = {{"stages", {stage(), stage({1}), stage({}, {})}}};
    json medium = {{"stages", {stage({0, 1})}}};
    json hard = {{"stages", {stage({5}, {1, 2, 3})}}};
    json old = {{"stages", {stage()}}};
    json systems;
    // The braces nest as a one-element array around the bonus object; with one pair fewer, levels
    // would be the object itself.
    json bonus = {{"levels",
                   {{{"diamondIndexes", {0, 5, 10}},
                     {"ballCount", 30},
                     {"movementSpeed", 100},
                     {"movementType", 2}}}}};
    json tuning = {{"spaceBetweenStages", 15}, {"bonusMultiplier", 5}};

    // Sits exactly on the lower limits: one system of 25 levels plus 20 systems of three levels
    // makes 21. Removing a single system, or one level of the first, is therefore enough to break
    // a rule.
    Fixture() {
        systems["systems"] = json::array();
        systems["systems"].push_back({{"levels", levels(25, {"easy:0", "easy:1"})}});
        for (int i = 1; i < 21; ++i) {
            systems["systems"].push_back({{"levels", levels(3, {"medium:0", "hard:0", "old:0"})}});
        }
    }

    void write(const fs::path& dir) const {
        // Deletes the folder with everything below it, so that no file of an earlier case remains.
        // Pass nothing but a scratch folder.
        fs::remove_all(dir);
        const std::pair<const char*, const json*> files[] = {
            {ContentLoader::kEasyStagesFile, &easy}, {ContentLoader::kMediumStagesFile, &medium},
            {ContentLoader::kHardStagesFile, &hard}, {ContentLoader::kOldStagesFile, &old},
            {ContentLoader::kSystemsFile, &systems}, {ContentLoader::kBonusFile, &bonus},
            {ContentLoader::kTuningFile, &tuning}};
        for (const auto& [name, content] : files) {
            // Names such as stages/easy.json carry a subfolder, and an output stream does not
            // create one.
            fs::create_directories((dir / name).parent_path());
            // The unnamed stream closes at the end of the statement, so the text is written out
            // before load() reads it.
            std::ofstream(dir / name) << content->dump(2);
        }
    }
};

class ContentLoaderTest : public LevelTest {
  protected:
    // One folder per test, named after the running test, so tests that run at the same time do not
    // clear each other's files. It works only inside a test, since current_test_info() is null
    // outside one.
    fs::path dir() const {
        return fs::path(RINGSHOT_TEST_TMP) / "levels" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
};

TEST_F(ContentLoaderTest, ValidFixtureLoadsWithSharedStages) {
    Fixture f;
    // A stage written out in full takes the place of a reference, to show that a level may mix
    // both forms.
    f.systems["systems"][2]["levels"][1]["stages"][1] = stage({7});
    f.write(dir());
    const LoadResult r = ContentLoader::load(dir().string());
    ASSERT_TRUE(r.ok()) << r.error;
    const LevelContent& c = *r.content;
    EXPECT_EQ(c.easyStages.stages.size(), 3u);
    EXPECT_EQ(c.wholeLevelList.size(), 21u);
    // This compares pointers: "easy:1" must give the very record of the easy list, not a copy with
    // equal values.
    EXPECT_EQ(c.wholeLevelList[0].levelList[4].stages[1], c.easyStages.stages[1]);
    EXPECT_EQ(c.wholeLevelList[7].levelList[2].stages[2], c.oldStages.stages[0]);
    const StageInfo& inline_ = *c.wholeLevelList[2].levelList[1].stages[1];
    EXPECT_EQ(inline_.innerCircle_blockToBeClosedIndexes, std::vector<int>{7});
    EXPECT_FLOAT_EQ(inline_.outerCircleSpeed, 60.5f);
    // Pattern 1 from stage() and pattern 2 from the bonus fixture must arrive as the enumerators
    // with those meanings.
    EXPECT_EQ(inline_.outerCircleMovementType, MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_180);
    EXPECT_EQ(c.levelBonusMode.levels.at(0).diamondIndexes, (std::vector<int>{0, 5, 10}));
    EXPECT_EQ(c.levelBonusMode.levels[0].movementType,
              MovementType::SLOW_DOWN_CONTINUE_ROTATE_AT_360);
    EXPECT_FLOAT_EQ(c.tuning.spaceBetweenStages, 15.0f);
    EXPECT_EQ(c.tuning.bonusMultiplier, 5);
}

TEST_F(ContentLoaderTest, TuningValuesLeftOutKeepTheirDefaults) {
    Fixture f;
    // Replaces the whole tuning object, so the 15 expected below can only come from the loader's
    // default, not from the fixture.
    f.tuning = json::object({{"bonusMultiplier", 8}});
    f.write(dir());
    const LoadResult r = ContentLoader::load(dir().string());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FLOAT_EQ(r.content->tuning.spaceBetweenStages, 15.0f);
    EXPECT_EQ(r.content->tuning.bonusMultiplier, 8);
}

struct BrokenCase {
    const char* name;
    std::function<void(Fixture&)> breakIt;
    std::string error;
};

TEST_F(ContentLoaderTest, EveryBrokenInvariantNamesFileAndPath) {
    // A message names the file, then the path to the value, then the reason; "(top level)" stands
    // in where the path would be empty. Positions count from 0, so the third index of the first
    // stage ends in [2].
    const BrokenCase cases[] = {
        {"inner index outside the ring",
         [](Fixture& f) {
             // Only the fifth entry, 40, is out of range. The stage is written inside the level,
             // so the path runs through the systems file instead of a stage list.
             f.systems["systems"][3]["levels"][2]["stages"][0] = stage({0, 1, 2, 3, 40});
         },
         "levels/systems.json: "
         "systems[3].levels[2].stages[0].innerCircle_blockToBeClosedIndexes[4]: "
         "40 is outside 0..35"},
        {"outer index outside the ring",
         [](Fixture& f) { f.easy["stages"][1]["outerCircle_blockToBeOpenedIndexes"][0] = 36; },
         "stages/easy.json: stages[1].outerCircle_blockToBeOpenedIndexes[0]: 36 is outside 0..35"},
        {"negative outer index",
         [](Fixture& f) { f.hard["stages"][0]["outerCircle_blockToBeOpenedIndexes"][2] = -1; },
         "stages/hard.json: stages[0].outerCircle_blockToBeOpenedIndexes[2]: -1 is outside 0..35"},
        {"index that is not an integer",
         [](Fixture& f) { f.old["stages"][0]["innerCircle_blockToBeClosedIndexes"] = {4.5}; },
         "stages/old.json: stages[0].innerCircle_blockToBeClosedIndexes[0]: expected an integer, "
         "found 4.5"},
        {"movement type outside 0..6",
         [](Fixture& f) { f.medium["stages"][0]["outerCircleMovementType"] = 7; },
         "stages/medium.json: stages[0].outerCircleMovementType: 7 is outside 0..6"},
        {"inner movement type outside 0..6",
         [](Fixture& f) { f.medium["stages"][0]["innerCircleMovementType"] = -1; },
         "stages/medium.json: stages[0].innerCircleMovementType: -1 is outside 0..6"},
        {"every inner part closed",
         [](Fixture& f) {
             // Runs from 35 down to 0, so the check may not rely on sorted indexes.
             std::vector<int> all;
             for (int i = 0; i < 36; ++i)
                 all.push_back(35 - i);
             f.easy["stages"][2] = stage(all);
         },
         "stages/easy.json: stages[2].innerCircle_blockToBeClosedIndexes: closes all 36 inner "
         "parts, so the stage has nothing to break"},
        {"no gap between obstacles",
         [](Fixture& f) {
             // The extra 0 makes 37 entries for 36 slots. The loader has to count different slots,
             // since testing the list's length for 36 would miss this.
             std::vector<int> all{0};
             for (int i = 0; i < 36; ++i)
                 all.push_back(i);
             f.hard["stages"][0] = stage({}, all);
         },
         "stages/hard.json: stages[0].outerCircle_blockToBeOpenedIndexes: opens all 36 obstacle "
         "slots, so the stage cannot be passed"},
        {"pattern without speed",
         [](Fixture& f) {
             // Both rings stop while the outer pattern stays at the 1 set by stage(). The inner
             // pattern is 0, so the outer field is the one named.
             f.easy["stages"][0]["outerCircleSpeed"] = 0;
             f.easy["stages"][0]["innerCircleSpeed"] = 0;
         },
         "stages/easy.json: stages[0].outerCircleMovementType: pattern 1 needs a non-zero ring "
         "speed"},
        {"speed beyond reason", [](Fixture& f) { f.old["stages"][0]["outerCircleSpeed"] = 5000; },
         "stages/old.json: stages[0].outerCircleSpeed: 5000 is outside -720..720"},
        {"missing field", [](Fixture& f) { f.hard["stages"][0].erase("outerCircleSpeed"); },
         "stages/hard.json: stages[0].outerCircleSpeed: missing"},
        {"misspelt field", [](Fixture& f) { f.hard["stages"][0]["outerCircleSped"] = 3; },
         "stages/hard.json: stages[0].outerCircleSped: unknown field"},
        {"wrong type", [](Fixture& f) { f.medium["stages"][0]["innerCircleSpeed"] = "fast"; },
         "stages/medium.json: stages[0].innerCircleSpeed: expected a number, found string"},
        {"stage list that is not an array", [](Fixture& f) { f.old["stages"] = json::object(); },
         "stages/old.json: stages: expected an array, found object"},
        {"file that is not an object", [](Fixture& f) { f.tuning = json::array(); },
         "tuning.json: (top level): expected an object, found array"},
        {"too few easy stages", [](Fixture& f) { f.easy["stages"].erase(2); },
         "stages/easy.json: stages: 2 stages, at least 3 needed"},
        {"empty medium list", [](Fixture& f) { f.medium["stages"] = json::array(); },
         "stages/medium.json: stages: 0 stages, at least 1 needed"},
        {"empty old list", [](Fixture& f) { f.old["stages"] = json::array(); },
         "stages/old.json: stages: 0 stages, at least 1 needed"},
        {"level with too many stages",
         [](Fixture& f) {
             // Each reference is valid by itself, so only the count of four breaks a rule.
             f.systems["systems"][2]["levels"][0]["stages"] = {"easy:0", "easy:1", "easy:2",
                                                               "easy:0"};
         },
         "levels/systems.json: systems[2].levels[0].stages: 4 stages, a level has 1 to 3"},
        {"level without stages",
         [](Fixture& f) { f.systems["systems"][0]["levels"][24]["stages"] = json::array(); },
         "levels/systems.json: systems[0].levels[24].stages: 0 stages, a level has 1 to 3"},
        {"too few systems", [](Fixture& f) { f.systems["systems"].erase(20); },
         "levels/systems.json: systems: 20 level systems, at least 21 needed"},
        {"short default system", [](Fixture& f) { f.systems["systems"][0]["levels"].erase(0); },
         "levels/systems.json: systems[0].levels: 24 levels, at least 25 needed"},
        {"system without levels",
         [](Fixture& f) { f.systems["systems"][5]["levels"] = json::array(); },
         "levels/systems.json: systems[5].levels: 0 levels, at least 1 needed"},
        {"reference past the list",
         [](Fixture& f) { f.systems["systems"][1]["levels"][2]["stages"][1] = "easy:3"; },
         "levels/systems.json: systems[1].levels[2].stages[1]: \"easy:3\" refers to no stage "
         "(stages/easy.json has 3)"},
        {"reference to an unknown list",
         [](Fixture& f) { f.systems["systems"][1]["levels"][0]["stages"][0] = "eazy:1"; },
         "levels/systems.json: systems[1].levels[0].stages[0]: \"eazy:1\" names no stage list "
         "(easy, medium, hard, old)"},
        {"reference without index",
         [](Fixture& f) { f.systems["systems"][1]["levels"][0]["stages"][0] = "easy"; },
         "levels/systems.json: systems[1].levels[0].stages[0]: \"easy\" is not a stage reference "
         "like \"easy:4\""},
        {"stage of a level that is a number",
         [](Fixture& f) { f.systems["systems"][1]["levels"][0]["stages"][0] = 4; },
         "levels/systems.json: systems[1].levels[0].stages[0]: expected a stage reference or a "
         "stage object, found number"},
        {"no bonus stage", [](Fixture& f) { f.bonus["levels"] = json::array(); },
         "bonus.json: levels: 0 bonus stages, at least 1 needed"},
        {"gold outside the bonus ring",
         [](Fixture& f) { f.bonus["levels"][0]["diamondIndexes"][2] = 36; },
         "bonus.json: levels[0].diamondIndexes[2]: 36 is outside 0..35"},
        {"gold listed twice", [](Fixture& f) { f.bonus["levels"][0]["diamondIndexes"][2] = 5; },
         "bonus.json: levels[0].diamondIndexes: lists a gold twice"},
        {"bonus pattern outside 0..6",
         [](Fixture& f) { f.bonus["levels"][0]["movementType"] = 12; },
         "bonus.json: levels[0].movementType: 12 is outside 0..6"},
        {"unknown tuning value", [](Fixture& f) { f.tuning["spaceBetweenStage"] = 15; },
         "tuning.json: spaceBetweenStage: unknown tuning value"},
        {"negative bonus multiplier", [](Fixture& f) { f.tuning["bonusMultiplier"] = -1; },
         "tuning.json: bonusMultiplier: -1 is outside 0..10000"},
        {"stages on top of each other", [](Fixture& f) { f.tuning["spaceBetweenStages"] = 0; },
         "tuning.json: spaceBetweenStages: 0 is outside 0.5..1000"},
        {"ad unit id in capitals",
         [](Fixture& f) { f.tuning["rewardedVideoAdUnit"] = "5C1E3A9D7B2F4E6A8C0D1F3B5A7E9C24"; },
         "tuning.json: rewardedVideoAdUnit: \"5C1E3A9D7B2F4E6A8C0D1F3B5A7E9C24\" is not an ad unit "
         "id (32 lowercase hexadecimal characters)"},
        {"ad unit id one short",
         [](Fixture& f) { f.tuning["rewardedVideoAdUnit"] = "5c1e3a9d7b2f4e6a8c0d1f3b5a7e9c2"; },
         "tuning.json: rewardedVideoAdUnit: \"5c1e3a9d7b2f4e6a8c0d1f3b5a7e9c2\" is not an ad unit "
         "id (32 lowercase hexadecimal characters)"},
        {"ad unit id not hexadecimal",
         [](Fixture& f) { f.tuning["rewardedVideoAdUnit"] = "5c1e3a9d7b2f4e6a8c0d1f3b5a7e9cgz"; },
         "tuning.json: rewardedVideoAdUnit: \"5c1e3a9d7b2f4e6a8c0d1f3b5a7e9cgz\" is not an ad unit "
         "id (32 lowercase hexadecimal characters)"},
        {"ad unit id a number", [](Fixture& f) { f.tuning["rewardedVideoAdUnit"] = 12; },
         "tuning.json: rewardedVideoAdUnit: expected a text, found number"},
        // Content keys of any length are cut where they are shown; an empty one still shows.
        {"long misspelt field in a level's own stage",
         [](Fixture& f) {
             // The 90-character name is shown as its first 80 characters and its full length in
             // bytes. The tuning case after it uses 81, just one more than is shown.
             json own = stage({1});
             own[std::string(90, 'x')] = 1;
             f.systems["systems"][1]["levels"][2]["stages"][1] = own;
         },
         "levels/systems.json: systems[1].levels[2].stages[1]." + std::string(80, 'x') +
             "... (90 bytes): unknown field"},
        {"long unknown tuning value", [](Fixture& f) { f.tuning[std::string(81, 'y')] = 1; },
         "tuning.json: " + std::string(80, 'y') + "... (81 bytes): unknown tuning value"},
        {"empty field name in a stage", [](Fixture& f) { f.old["stages"][0][""] = 1; },
         "stages/old.json: stages[0].: unknown field"},
        {"empty field name at the top", [](Fixture& f) { f.bonus[""] = 1; },
         "bonus.json: (top level): unknown field"},
    };
    for (const BrokenCase& c : cases) {
        // A new fixture for each case keeps the mistakes from adding up.
        Fixture f;
        c.breakIt(f);
        f.write(dir());
        const LoadResult r = ContentLoader::load(dir().string());
        EXPECT_FALSE(r.ok()) << c.name;
        // The whole text is compared, so a change of wording in the loader needs the same change
        // in the table.
        EXPECT_EQ(r.error, c.error) << c.name;
    }
}

TEST_F(ContentLoaderTest, MissingFileIsNamed) {
    for (const char* file :
         {ContentLoader::kOldStagesFile, ContentLoader::kSystemsFile, ContentLoader::kTuningFile}) {
        // Restores all the files, so just one is missing in each round.
        Fixture().write(dir());
        fs::remove(dir() / file);
        const LoadResult r = ContentLoader::load(dir().string());
        EXPECT_FALSE(r.ok());
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the text after the bracket open.
        EXPECT_EQ(r.error.rfind(std::string(file) + ": file is missing (", 0), 0u) << r.error;
    }
}

TEST_F(ContentLoaderTest, MalformedJsonNamesFileLineAndColumn) {
    // Column 30 is the second comma, counting from 1. Empty text fails before the first character,
    // at column 0. In the third text "trailing" starts at column 16; the parser takes its "tr" for
    // the start of true and stops at the "a" in column 18.
    const std::pair<std::string, std::string> cases[] = {
        {"{\n  \"levels\": [\n    {\"diamondIndexes\": [1, 2,, 3]}\n",
         "bonus.json: line 3, column 30: "},
        {"", "bonus.json: line 1, column 0: "},
        {"{\"levels\": []} trailing", "bonus.json: line 1, column 18: "},
    };
    for (const auto& [text, prefix] : cases) {
        Fixture().write(dir());
        std::ofstream(dir() / ContentLoader::kBonusFile) << text;
        const LoadResult r = ContentLoader::load(dir().string());
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error.rfind(prefix, 0), 0u) << r.error;
        EXPECT_NE(r.error.find("invalid JSON"), std::string::npos) << r.error;
    }
}

// Brackets count only outside texts; the first one past the limit is named.
TEST_F(ContentLoaderTest, NestingPastTheLimitIsNamedAtItsBracket) {
    // For example, nest(2) gives "[[]]", which is valid JSON at a chosen depth.
    const auto nest = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const std::string tooDeep = "invalid JSON: nested deeper than 64 levels";
    // The 64th bracket inside the object opens level 65. The expected columns equal the characters
    // before it on its line: 11 of opening text plus 63 brackets make 74, on a line of its own it
    // is 63, and after the longer opening 22 plus 63 make 85.
    const std::pair<std::string, std::string> cases[] = {
        // The object is the first level: 63 brackets inside it are the most allowed.
        {"{\"levels\": " + nest(63) + "}", ""},
        {"{\"levels\": " + nest(64) + "}", "bonus.json: line 1, column 74: " + tooDeep},
        {"{\n\"levels\":\n" + nest(64) + "}", "bonus.json: line 3, column 63: " + tooDeep},
        // A quote escaped inside a text does not end it.
        {"{\"x\": \"\\\"" + nest(64) + "\", \"levels\": []}", ""},
        // An escaped backslash does not escape the quote after it.
        {"{\"x\": \"\\\\\", \"levels\": " + nest(64) + "}",
         "bonus.json: line 1, column 85: " + tooDeep},
    };
    for (const auto& [text, error] : cases) {
        Fixture().write(dir());
        std::ofstream(dir() / ContentLoader::kBonusFile) << text;
        const LoadResult r = ContentLoader::load(dir().string());
        // The texts within the limit must fail as well, because their content breaks other rules.
        // An empty expected error therefore only rules out the depth message.
        EXPECT_FALSE(r.ok()) << text;
        if (error.empty())
            EXPECT_EQ(r.error.find(tooDeep), std::string::npos) << r.error;
        else
            EXPECT_EQ(r.error, error) << text;
    }
}

TEST_F(ContentLoaderTest, MissingDirectoryNamesTheFolderNotAFileInIt) {
    // Nothing creates this folder. The loader must notice that before it looks for a file, or the
    // message would name a missing file instead.
    const std::string nowhere = (dir() / "nowhere").string();
    const LoadResult r = ContentLoader::load(nowhere);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error, "content folder " + nowhere + " does not exist") << r.error;
}

}  // namespace
