// How the loading screen looks while it runs and goes: what shows, and what fades together.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameFixture.h"
#include "ui/LoadingPanel.h"

namespace {

class LoadingScreenLooks : public GameFixture {};

TEST_F(LoadingScreenLooks, TheTitleFadesOutWithTheBackgroundInsteadOfVanishing) {
    build();
    const eng::Image* background = game.loadingPanel->bgColor;
    eng::GameObject* titleObject = scene->find("LoadingTitle");
    ASSERT_NE(titleObject, nullptr);
    const auto* title = titleObject->getComponent<eng::Text>();
    ASSERT_NE(title, nullptr);

    runUntil(2.4);
    EXPECT_TRUE(titleObject->activeInHierarchy());
    EXPECT_FLOAT_EQ(title->color.a, 1.0f);

    // Halfway through the fade both are half gone, a frame apart at most.
    runUntil(2.65);
    EXPECT_TRUE(titleObject->activeInHierarchy()) << "the title must not vanish at once";
    EXPECT_GT(background->color.a, 0.2f);
    EXPECT_LT(background->color.a, 0.8f);
    EXPECT_NEAR(title->color.a, background->color.a, 0.1f);

    runUntil(3.0);
    EXPECT_EQ(scene->find("LoadingTitle"), nullptr) << "gone with the panel";
}

TEST_F(LoadingScreenLooks, TheWalkingDotsUseAPictureThatShipsWithTheGame) {
    build();
    ASSERT_FALSE(game.loadingPanel->circleList.empty());
    for (const eng::Image* dot : game.loadingPanel->circleList) {
        // A round dot shows no turn; an unknown picture draws as a plain square.
        EXPECT_NE(dot->sprite, "circle");
        EXPECT_TRUE(std::filesystem::exists(std::string(RINGSHOT_SOURCE_CONTENT_DIR) +
                                            "/textures/" + dot->sprite + ".png"))
            << dot->sprite;
    }
}

}  // namespace
