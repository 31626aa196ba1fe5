// The browser build draws with a subset of the CJK font. Every character the game's captions
// hold while it plays (loading screen, panels, shop, scores, levels, game over, host
// messages) must be in it, or the phone shows an empty box where the desktop shows text.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "app/GameApp.h"
#include "engine/CommandLine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"

namespace fs = std::filesystem;

namespace {

// Each character any caption of the scene holds now, with one caption that holds it.
void collectCharacters(const eng::Scene& scene, std::map<std::uint32_t, std::string>& seen) {
    for (const auto& object : scene.objects()) {
        const eng::Text* text = object->getComponent<eng::Text>();
        if (!text)
            continue;
        for (std::uint32_t c : eng::Font::decodeUtf8(text->text))
            seen.emplace(c, object->name() + ": \"" + text->text + "\"");
    }
}

std::string codepoint(std::uint32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    double seconds;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class FontSubset : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        dir = fs::path(RINGSHOT_TEST_TMP) / "font_subset" / GetParam().name;
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { eng::Store::setShared(std::make_unique<eng::Store>()); }
    fs::path dir;
};

TEST_P(FontSubset, HoldsEveryCharacterTheCaptionsShow) {
    eng::Font subset;
    std::string error;
    ASSERT_TRUE(subset.loadFile(RINGSHOT_FONT_SUBSET, 0, error)) << error;

    std::vector<std::string> args = {"--headless", "--seed", "1", "--store", dir.string()};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    const eng::CommandLine::Result parsed = eng::CommandLine::parse(args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    GameApp app;
    ASSERT_EQ(app.setup(parsed.options, {dir.string(), RINGSHOT_SOURCE_CONTENT_DIR}),
              GameApp::kExitOk);
    std::map<std::uint32_t, std::string> seen;
    while (app.scene().clock().time() < GetParam().seconds) {
        app.frame(1.0f / 60.0f);
        collectCharacters(app.scene(), seen);
    }
    EXPECT_GT(seen.size(), 40u) << "the captions hold too few characters to tell";
    for (const auto& [c, where] : seen) {
        if (c != '\n') {
            EXPECT_TRUE(subset.hasCharacter(c)) << codepoint(c) << " of " << where;
        }
    }
}

// The bot plays through levels, game overs and the second chance; the consent dialog and the
// host's messages come with the simulated ad SDK and with no host.
INSTANTIATE_TEST_SUITE_P(Runs, FontSubset,
                         ::testing::Values(Case{"BotPlay", {"--bot", "--host", "none"}, 90.0},
                                           Case{"AdsAndConsent", {"--ads", "simulated"}, 8.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
