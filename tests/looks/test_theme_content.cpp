// The shipped themes and the checks of the theme loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "looks/ThemeLoader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The content is read only after ok() has been asserted, because a failed load has an error to
// print instead.
TEST(ThemeContent, ShippedThemesCoverEveryLevelKind) {
    ThemeLoader::Result r = ThemeLoader::load(RINGSHOT_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(r.ok()) << r.error;
    const ThemeContent& t = *r.content;
    EXPECT_GE(t.normalLevelThemeMetaList.size(), 6u);
    EXPECT_GE(t.mapLevelThemeMetaList.size(), 3u);
    EXPECT_GE(t.bonusLevelThemeMetaList.size(), 3u);
    // Neighbouring levels must look different: no two normal themes share a background.
    std::set<std::vector<float>> backgrounds;
    // Each background goes into the set as the red, green and blue of its top colour. A repeated
    // colour collapses into one entry, so the set is smaller than the list exactly when two themes
    // match. Alpha is left out: two tops that differ only in alpha count as the same.
    for (const NormalLevelThemeMeta& n : t.normalLevelThemeMetaList) {
        ASSERT_TRUE(n.backgroundMeta);
        const eng::Color& top = n.backgroundMeta->gradientTopColor;
        backgrounds.insert({top.r, top.g, top.b});
        EXPECT_NE(n.obstacleMaterial->color, n.ic1Material->color);
        EXPECT_NE(n.ic1Material->colors.at("_FillColor"), n.ic2Material->colors.at("_FillColor"));
    }
    EXPECT_EQ(backgrounds.size(), t.normalLevelThemeMetaList.size());
}

// Gives each test an empty directory named after it, so files from an earlier run cannot affect
// the result. A parameterised name contains a slash, as in NameTheFileAndTheField/EmptyMapList,
// which gives a nested path; create_directories makes the levels in between.
fs::path scratchDir() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const fs::path dir = fs::path(RINGSHOT_TEST_TMP) / "themes" / test->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// One way to spoil valid content. The label becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores. The expected text is the field's path and the
// complaint, without the file name.
struct Broken {
    const char* label;
    std::function<void(json&)> breakIt;
    const char* expected;
};

class ThemeLoaderErrors : public ::testing::TestWithParam<Broken> {};

// Every case starts from the shipped themes and makes one edit, so the reported error can be tied
// to that edit.
TEST_P(ThemeLoaderErrors, NameTheFileAndTheField) {
    const fs::path dir = scratchDir();
    std::ifstream in(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / "themes.json");
    json j = json::parse(in);
    GetParam().breakIt(j);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the loader opens it.
    std::ofstream(dir / "themes.json") << j.dump(2);
    ThemeLoader::Result r = ThemeLoader::load(dir.string());
    ASSERT_FALSE(r.ok());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(r.error.rfind("themes.json: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(GetParam().expected), std::string::npos) << r.error;
}

// Indices in the paths count from zero, so normal[1] is the second normal theme. The edits reach
// normal[2], map[1] and bonus[2], so the shipped file must keep at least three normal, two map and
// three bonus themes for these cases to hit real entries.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThemeLoaderErrors,
    ::testing::Values(
        Broken{"EmptyMapList", [](json& j) { j["map"] = json::array(); }, "map: is empty"},
        Broken{"InnerWithoutFillColor",
               [](json& j) { j["normal"][1]["ic1Material"].erase("colors"); },
               "normal[1].ic1Material.colors: needs \"_FillColor\""},
        Broken{"BonusWithoutBallColours",
               [](json& j) { j["bonus"][2]["ballColorList"] = json::array(); },
               "bonus[2].ballColorList: is empty"},
        Broken{"LineNotAnInteger",
               [](json& j) { j["normal"][0]["backgroundMeta"]["topLineY"] = 1.5; },
               "normal[0].backgroundMeta.topLineY: expected an integer"},
        Broken{"BadGradient",
               [](json& j) { j["map"][1]["backgroundMeta"]["gradientBottomColor"] = "blue"; },
               "map[1].backgroundMeta.gradientBottomColor: \"blue\" is not a colour"},
        Broken{"MissingTexture", [](json& j) { j["map"][0]["levelTexture"] = ""; },
               "map[0].levelTexture: must not be empty"},
        Broken{"NormalFieldInMap", [](json& j) { j["map"][0]["ic1Material"] = 1; },
               "map[0].ic1Material: unknown field"},
        Broken{"MaterialWithoutName", [](json& j) { j["bonus"][1]["roadMaterial"].erase("name"); },
               "bonus[1].roadMaterial.name: missing"},
        Broken{"BadMaterialFloat",
               [](json& j) { j["normal"][2]["ic2Material"]["floats"]["_FillAmount"] = "full"; },
               "normal[2].ic2Material.floats._FillAmount: expected a number"}),
    [](const auto& info) { return std::string(info.param.label); });

// A null background is valid and loads as an empty value, unlike the malformed ones above. A
// colour may also be given as three numbers, in which case alpha becomes 1. The chosen numbers are
// exact in binary, so they can be compared without a tolerance.
TEST(ThemeLoader, BackgroundMayBeNone) {
    const fs::path dir = scratchDir();
    std::ifstream in(fs::path(RINGSHOT_SOURCE_CONTENT_DIR) / "themes.json");
    json j = json::parse(in);
    j["normal"][0]["backgroundMeta"] = nullptr;
    j["normal"][0]["ballColorList"] = json::array({json::array({0.5, 0.25, 1.0})});
    std::ofstream(dir / "themes.json") << j.dump(2);
    ThemeLoader::Result r = ThemeLoader::load(dir.string());
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.content->normalLevelThemeMetaList[0].backgroundMeta);
    EXPECT_EQ(r.content->normalLevelThemeMetaList[0].ballColorList.at(0),
              (eng::Color{0.5f, 0.25f, 1.0f, 1.0f}));
}

}  // namespace
