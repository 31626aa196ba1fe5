// A run that starts on a stored bonus level shows the bonus look from the first frame of the
// camera intro, before the level itself loads: the bonus road and the bonus sky, never the
// default look first.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Store.h"
#include "looks/ColorManager.h"
#include "support/GameFixture.h"

namespace {

class ResumedLook : public GameFixture {};

TEST_F(ResumedLook, ABonusLevelLooksLikeOneThroughTheCameraIntro) {
    eng::Store::shared().setInt("LEVEL", 5);
    build();
    ColorManager* colors = ColorManager::instance;
    ASSERT_NE(colors, nullptr);
    ASSERT_TRUE(game.gameManager->isInBonusMode());
    const BonusLevelThemeMeta& theme = colors->bonusLevelThemeMetaList.at(
        static_cast<std::size_t>(game.gameManager->getBonusExactIndex()) %
        colors->bonusLevelThemeMetaList.size());
    ASSERT_TRUE(theme.backgroundMeta.has_value());
    const eng::MeshRenderer* road = colors->midCyclinder->getComponent<eng::MeshRenderer>();
    // From the loading screen's end (the intro starts) to the level's load at its end.
    runUntil(2.5 + 0.05);
    for (double t = 2.55; t < 2.5 + 0.75 + 1.0 - 0.05; t += 0.1) {
        runUntil(t);
        SCOPED_TRACE(t);
        EXPECT_EQ(road->material, theme.roadMaterial) << "the bonus road";
        EXPECT_EQ(colors->backgroundMaterial->getColor("_GradientTopColor", {}),
                  theme.backgroundMeta->gradientTopColor)
            << "the bonus sky";
    }
}

}  // namespace
