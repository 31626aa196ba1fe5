// The shipped shop file and the checks of the shop loader.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "shop/ShopLoader.h"
#include "support/ProgramRun.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Each call parses the file afresh, so a test can break its own tree without touching the shipped
// file or another test's copy. A file that is missing or malformed makes the parse throw.
json shippedJson(const std::string& file) {
    std::ifstream in(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / file);
    return json::parse(in);
}

// Gives the running test an empty directory of its own. A second call in the same test wipes what
// the first one left. The name of a parameterised test contains a slash, so each of its cases gets
// a subfolder. It must be called from inside a test, as there is no current test info elsewhere.
fs::path scratchDir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(RINGSHOT_TEST_TMP) / "shop" / test->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

TEST(ShopContent, ShippedShopHoldsAFullGameOfItems) {
    ShopLoader::Result r = ShopLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(r.ok()) << r.error;
    const ShopContent& shop = *r.content;
    // This has to hold before the loop below can stand for every projectile kind: the first
    // characters cover the kinds in order, one each, and later ones may repeat a kind.
    ASSERT_GE(shop.characters.size(), static_cast<std::size_t>(kCharFireTypeCount));
    for (std::size_t i = 0; i < shop.characters.size(); ++i) {
        const ShopItemRecord& c = shop.characters[i];
        EXPECT_EQ(c.id, static_cast<int>(i));
        if (i < static_cast<std::size_t>(kCharFireTypeCount)) {
            EXPECT_EQ(static_cast<int>(c.charFireTypeEnum), c.id) << c.name;
        }
    }
    ASSERT_GE(shop.roads.size(), 4u);
    for (const ShopItemRecord& road : shop.roads)
        EXPECT_TRUE(road.roadMaterial) << road.name;
    // Item 0 of each kind is owned from the start; the first purchase is within reach of the
    // first bonus level (about ten golds at five coins each, on top of the ten to start).
    EXPECT_EQ(shop.characters[0].cost, 0);
    EXPECT_EQ(shop.roads[0].cost, 0);
    // Starts above any likely price so that the first real cost replaces it. The search skips item
    // 0 of each list, whose cost of 0 would otherwise always win.
    int cheapest = 1 << 30;
    for (const auto* list : {&shop.characters, &shop.roads}) {
        for (std::size_t i = 1; i < list->size(); ++i)
            cheapest = std::min(cheapest, (*list)[i].cost);
    }
    // Ten coins to start and ten golds at five each make 60, so the cheapest item may cost 60 but
    // not 61.
    EXPECT_LE(cheapest, 10 + 10 * 5);
}

// Every road draws kerbs in its own rim colour, set off from the road's surface and from the
// kerbs of the other roads, so no two roads look alike in play.
TEST(ShopContent, EveryRoadHasItsOwnKerbColour) {
    ShopLoader::Result r = ShopLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(r.ok()) << r.error;
    // Adds up the differences of red, green and blue and leaves alpha out. With channels from 0 to
    // 1 the result runs from 0 for equal colours to 3 for black against white; a difference of 0.2
    // in each channel gives 0.6.
    const auto distance = [](const eng::Color& a, const eng::Color& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    std::vector<eng::Color> kerbs;
    for (const ShopItemRecord& road : r.content->roads) {
        const eng::Material& m = *road.roadMaterial;
        // Stops the test here, because at() on the next line throws when the key is absent.
        ASSERT_TRUE(m.colors.contains("_RimColor")) << road.name;
        const eng::Color kerb = m.colors.at("_RimColor");
        EXPECT_FLOAT_EQ(kerb.a, 1.0f) << road.name;
        EXPECT_GT(distance(kerb, m.color), 0.6f) << road.name << ": kerbs fade into the road";
        // Each kerb is compared with those before it and then joins them, so every pair of roads
        // is compared once.
        for (const eng::Color& other : kerbs)
            EXPECT_GT(distance(kerb, other), 0.3f) << road.name << ": kerbs like another road's";
        kerbs.push_back(kerb);
    }
}

// One way to spoil the shop file. The label becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
struct Broken {
    const char* label;
    std::function<void(json&)> breakIt;
    const char* expected;  // the path and reason the message must carry
};

class ShopLoaderErrors : public ::testing::TestWithParam<Broken> {};

// Every case starts from the shipped file, which loads, and makes one change, so the error can
// only come from that change.
TEST_P(ShopLoaderErrors, NameTheFileAndTheField) {
    const fs::path dir = scratchDir();
    json j = shippedJson("shop.json");
    GetParam().breakIt(j);
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the loader opens it.
    std::ofstream(dir / "shop.json") << j.dump(2);
    ShopLoader::Result r = ShopLoader::load(dir.string());
    ASSERT_FALSE(r.ok());
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the file name.
    EXPECT_EQ(r.error.rfind("shop.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(GetParam().expected), std::string::npos) << r.error;
}

// Paths in the messages count places in the list, not ids: the entry at place 3 that is given id 1
// is reported as characters[3]. The id gap is made in the last character, found by the list's
// size, so the case survives added characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopLoaderErrors,
    ::testing::Values(
        Broken{"NegativeCost", [](json& j) { j["characters"][2]["cost"] = -5; },
               "characters[2].cost: -5 is outside"},
        Broken{"UnknownKind", [](json& j) { j["characters"][1]["charFireTypeEnum"] = "LASER"; },
               "characters[1].charFireTypeEnum: \"LASER\" is not a projectile kind"},
        Broken{"MissingImage", [](json& j) { j["roads"][1].erase("image"); },
               "roads[1].image: missing"},
        Broken{"MisspeltField", [](json& j) { j["characters"][0]["costs"] = 1; },
               "characters[0].costs: unknown field"},
        Broken{"RoadOutOfPlace", [](json& j) { j["roads"][2]["id"] = 7; },
               "roads[2].id: 7 must equal the road's place in the list"},
        Broken{"CharacterIdTwice", [](json& j) { j["characters"][3]["id"] = 1; },
               "characters[3].id: 1 is used twice"},
        Broken{"CharacterIdGap",
               [](json& j) { j["characters"][j["characters"].size() - 1]["id"] = 40; },
               "characters: ids must be 0 to"},
        Broken{"BadColour", [](json& j) { j["colors"]["disAbleColor"] = "#12345"; },
               "colors.disAbleColor: \"#12345\" is not a colour"},
        Broken{"ChannelOutOfRange",
               [](json& j) {
                   // The message must name index 1, so the 1 at index 0 has to pass: the upper
                   // bound belongs to the range.
                   j["roads"][0]["roadMaterial"]["color"] = json::array({1, 2, 0});
               },
               "roads[0].roadMaterial.color[1]: 2 is outside"},
        Broken{"BadKerbColour",
               [](json& j) { j["roads"][2]["roadMaterial"]["colors"]["_RimColor"] = "orange"; },
               "roads[2].roadMaterial.colors._RimColor: \"orange\" is not a colour"},
        Broken{"RoadWithoutKerbColour",
               [](json& j) { j["roads"][1]["roadMaterial"]["colors"].erase("_RimColor"); },
               "roads[1].roadMaterial.colors._RimColor: missing; it colours the road's kerbs"},
        Broken{"RoadWithoutMaterial", [](json& j) { j["roads"][3].erase("roadMaterial"); },
               "roads[3].roadMaterial: missing"},
        Broken{"NoRoads", [](json& j) { j["roads"] = json::array(); }, "roads: is empty"},
        Broken{"BadUnlockType", [](json& j) { j["characters"][4]["unlockType"] = "free"; },
               "characters[4].unlockType: \"free\" is not an unlock type"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ShopLoader, BadJsonNamesTheLine) {
    const fs::path dir = scratchDir();
    // The stray comma stands on the second line, which is the line the message has to name.
    std::ofstream(dir / "shop.json") << "{\n  \"colors\": {,\n}";
    ShopLoader::Result r = ShopLoader::load(dir.string());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.rfind("shop.json: line 2", 0), 0u) << r.error;
}

TEST(ShopLoader, MissingFileIsNamed) {
    // The directory exists but is empty, so it is the file that is missing and not the folder.
    ShopLoader::Result r = ShopLoader::load(scratchDir().string());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error.rfind("shop.json: file is missing", 0), 0u) << r.error;
}

// The game refuses to start on a broken shop or theme file: exit code 2, file and field named.
TEST(ShopLoader, TheGameRefusesBrokenContent) {
    struct Case {
        const char* file;
        std::function<void(json&)> breakIt;
        const char* expected;
    };
    const Case cases[] = {
        {"shop.json", [](json& j) { j["characters"][1]["cost"] = "cheap"; },
         "shop.json: characters[1].cost: expected an integer"},
        {"themes.json", [](json& j) { j["bonus"][0].erase("grayScaleTexture"); },
         "themes.json: bonus[0].grayScaleTexture: missing"},
    };
    for (const Case& c : cases) {
        // Called once per case, which wipes the content the previous case broke.
        const fs::path dir = scratchDir();
        const fs::path content = dir / "content";
        // The whole content is copied and one file overwritten, so the program finds everything
        // else in order and can complain only about that file.
        fs::copy(RINGSHOT_SOURCE_CONTENT_DIR, content, fs::copy_options::recursive);
        json j = shippedJson(c.file);
        c.breakIt(j);
        std::ofstream(content / c.file) << j.dump(2);
        // The frame limit ends the run even if the broken content is accepted, so the test then
        // fails instead of hanging. Error output joins the captured text, where the message is
        // looked for.
        const std::string cmd = std::string("'") + RINGSHOT_BINARY + "' --headless --frames 2" +
                                " --content '" + content.string() + "' --store '" +
                                (dir / "store").string() + "' 2>&1 </dev/null";
        const ProgramRun r = runProgram(cmd);
        // A code of -1 means the program did not start or was killed by a signal, which is a
        // different failure from refusing the content.
        ASSERT_NE(r.code, -1) << r.output;
        EXPECT_EQ(r.code, 2) << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
}

}  // namespace
