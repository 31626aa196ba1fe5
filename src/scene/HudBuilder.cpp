#include "scene/HudBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownArea.h"
#include "engine/ui/Text.h"
#include "scene/UiBuilder.h"
#include "ui/DragToStart.h"
#include "ui/RateUsManager.h"

namespace hud_builder {

namespace {

using ui_builder::at;
using ui_builder::fill;

constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr eng::Color kPanel{0.12f, 0.14f, 0.22f, 0.92f};
constexpr eng::Color kAccent{1.0f, 0.62f, 0.2f, 1.0f};

void buildRatePopUp(eng::Scene& scene, eng::GameObject* canvas, RateUsManager* rate) {
    eng::Image* dim =
        ui_builder::image(scene, "RateUsPopUp", canvas, fill(), {0.0f, 0.0f, 0.0f, 0.55f});
    rate->androidPopUp = dim->gameObject();
    eng::Image* box = ui_builder::image(scene, "RateUsBox", dim->gameObject(),
                                        at({0.5f, 0.5f}, {0, 0}, {860, 620}), kPanel);
    box->cornerRadius = 48.0f;
    ui_builder::text(scene, "RateUsTitle", box->gameObject(),
                     at({0.5f, 1.0f}, {0, -120}, {760, 120}), "喜欢这个游戏吗？", 64.0f);
    struct Choice {
        const char* name;
        const char* caption;
        float y;
        int result;
    };
    for (const Choice& c : {Choice{"RateUsYesButton", "去评分", -20.0f, 1},
                            Choice{"RateUsLaterButton", "以后再说", -160.0f, 0},
                            Choice{"RateUsNeverButton", "不再提醒", -280.0f, -1}}) {
        eng::Image* img = ui_builder::image(
            scene, c.name, box->gameObject(), at({0.5f, 0.5f}, {0, c.y + 80.0f}, {560, 110}),
            c.result == 1 ? kAccent : eng::Color{0.3f, 0.33f, 0.45f, 1.0f});
        img->cornerRadius = 55.0f;
        ui_builder::text(scene, std::string(c.name) + "Text", img->gameObject(), fill(), c.caption,
                         52.0f);
        const int result = c.result;
        img->gameObject()->addComponent<eng::Button>()->addListener(
            [rate, result] { rate->rateUsClicked(result); });
    }
}

}  // namespace

eng::GameObject* buildCanvas(eng::Scene& scene) {
    return ui_builder::element(scene, "Canvas", nullptr, fill());
}

Hud buildHud(eng::Scene& scene, eng::GameObject* canvas) {
    Hud hud;
    // The start area lies under every panel, so panels catch their own touches first.
    eng::GameObject* start = ui_builder::element(scene, "DragToStart", canvas,
                                                 {{0.0f, 0.0f}, {1.0f, 0.85f}, {0, 0}, {0, 0}});
    start->addComponent<eng::PointerDownArea>();
    start->addComponent<DragToStart>();

    hud.uiObject = ui_builder::element(scene, "UiManager", canvas, fill());
    eng::GameObject* gamePanel = ui_builder::element(scene, "GamePanel", hud.uiObject, fill());
    hud.levelText =
        ui_builder::text(scene, "LevelText", gamePanel, at({0.5f, 1.0f}, {0, -150}, {600, 90}),
                         "关卡 1", 64.0f, kWhite);
    hud.scoreText = ui_builder::text(scene, "ScoreText", gamePanel,
                                     at({0.5f, 1.0f}, {0, -260}, {600, 120}), "", 110.0f, kWhite);
    hud.bestScoreText =
        ui_builder::text(scene, "BestScoreText", gamePanel,
                         at({1.0f, 1.0f}, {-150, -150}, {240, 70}), "0", 48.0f, kWhite);

    eng::GameObject* gameOver = ui_builder::element(scene, "GameOverPanel", hud.uiObject, fill());
    hud.gameOverScoreText = ui_builder::text(scene, "GameOverScoreText", gameOver,
                                             at({0.5f, 0.5f}, {0, 300}, {700, 140}), "0", 120.0f);
    hud.gameOverBestScoreText = ui_builder::text(scene, "GameOverBestScoreText", gameOver,
                                                 at({0.5f, 0.5f}, {0, 180}, {700, 80}), "0", 56.0f);
    gameOver->setActive(false);

    eng::GameObject* rateHolder = scene.createObject("RateUsManager", canvas);
    hud.rateUsManager = rateHolder->addComponent<RateUsManager>();
    buildRatePopUp(scene, canvas, hud.rateUsManager);
    return hud;
}

}  // namespace hud_builder
