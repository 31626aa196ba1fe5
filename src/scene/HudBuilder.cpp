/*
 * Builds the interface tree below the canvas and wires it to its managers. buildHud makes the
 * UiManager and RateUsManager components before the builders that need them, and passes them down.
 * Those builders store the pieces that change at run time in manager fields, or in the returned
 * Hud. Button presses travel the other way, through listeners that captured a raw manager pointer,
 * so the managers must outlive the buttons. Siblings stack in creation order, later ones on top,
 * which makes the order of calls decide what covers what and who gets a touch first.
 */
#include "scene/HudBuilder.h"

#include <algorithm>
#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerDownArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "scene/UiBuilder.h"
#include "ui/DragToStart.h"
#include "ui/RateUsManager.h"
#include "ui/UiAnimation.h"
#include "ui/UiManager.h"

namespace hud_builder {

namespace {

using ui_builder::at;
using ui_builder::fill;

constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr eng::Color kPanel{0.12f, 0.14f, 0.22f, 0.92f};
constexpr eng::Color kAccent{1.0f, 0.62f, 0.2f, 1.0f};
constexpr eng::Color kGreen{0.26f, 0.78f, 0.46f, 1.0f};
// The rate pop-up writes this colour out as a literal for its two plain buttons, so a change here
// needs the same change there to keep them alike.
constexpr eng::Color kMuted{0.3f, 0.33f, 0.45f, 1.0f};
// Opaque, so its rim shows as dark as a white caption's.
constexpr eng::Color kSoftText{0.86f, 0.88f, 0.96f, 1.0f};
// Backdrop of the panels made by modalPanel. The rate pop-up spells out the same shade itself, and
// the shop uses a lighter one.
constexpr eng::Color kDim{0.0f, 0.0f, 0.0f, 0.55f};
constexpr eng::Color kGold{1.0f, 0.82f, 0.25f, 1.0f};

// Picture names; the drawing layer makes them.
constexpr const char* kTabActiveSprite = "ui/tab_active";
constexpr const char* kTabInactiveSprite = "ui/tab_inactive";
constexpr const char* kBonus5BgSprite = "ui/bonus_bar_5_bg";
constexpr const char* kBonus5FillSprite = "ui/bonus_bar_5_fill";
constexpr const char* kBonus3BgSprite = "ui/bonus_bar_3_bg";
constexpr const char* kBonus3FillSprite = "ui/bonus_bar_3_fill";
constexpr const char* kShineSprite = "ui/shine";
constexpr const char* kCoinSprite = "ui/coin";

// The level caption and the stage bar stand at the same place on the start panel and in
// play, so nothing jumps when play starts; the score sits below them.
constexpr float kLevelCaptionY = -150.0f;
// Offsets from the top edge, negative going down. Measured about the centres, the 90-high caption
// ends at -195, the 80-high bar spans -220 to -300 and the 140-high score starts at -320, so
// moving one of them soon makes it touch its neighbour.
constexpr float kStageBarY = -260.0f;
constexpr float kScoreY = -390.0f;

// The shop body stands above a strip at the foot of the screen where the character stays
// in view as the preview of the chosen one; it waits below the screen while closed.
constexpr float kMarketPreviewStrip = 420.0f;
constexpr float kMarketHeight = 1220.0f;
// Comes to -420 - 1220 - 60 = -1700, counted from the top of the preview strip to the foot of the
// body. On a canvas of the reference height the foot is then at 420 - 1700 = -1280 and the top at
// -60, which is 60 pixels under the screen edge.
constexpr float kMarketHiddenY = -kMarketPreviewStrip - kMarketHeight - 60.0f;

// A picture that only decorates: it lets the pointer through to what lies below.
eng::Image* decor(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                  const ui_builder::Placement& p, eng::Color color, float radius = 0.0f,
                  const std::string& sprite = {}) {
    eng::Image* img = ui_builder::image(scene, name, parent, p, color, sprite);
    // Callers pass half the height to get round ends: 7 for a 14-high line gives a pill, 36 for a
    // 72-pixel square gives a disc.
    img->cornerRadius = radius;
    img->raycastTarget = false;
    return img;
}

// A card: a rounded box that holds a panel's content.
eng::GameObject* card(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                      eng::Vec2 position, eng::Vec2 size) {
    eng::Image* img =
        ui_builder::image(scene, name, parent, at({0.5f, 0.5f}, position, size), kPanel);
    img->cornerRadius = 56.0f;
    return img->gameObject();
}

// A full-screen panel that dims the game behind it and swallows touches.
eng::GameObject* modalPanel(eng::Scene& scene, const std::string& name, eng::GameObject* parent) {
    return ui_builder::image(scene, name, parent, fill(), kDim)->gameObject();
}

// Makes a rounded picture, a caption stretched over it and the click handler, all reached through
// one object. The caption child is named after the button plus "Text", and buildMarket looks its
// tab captions up by that name, so the suffix must stay the same in both places.
eng::Button* button(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                    const ui_builder::Placement& p, eng::Color color, const std::string& caption,
                    float fontSize, std::function<void()> onClick) {
    eng::Image* img = ui_builder::image(scene, name, parent, p, color);
    // Half the shorter side gives a capsule or a disc: {640, 150} gets a radius of 75, {220, 220}
    // gets 110.
    img->cornerRadius = std::min(p.size.x, p.size.y) * 0.5f;
    ui_builder::text(scene, name + "Text", img->gameObject(), fill(), caption, fontSize);
    eng::Button* b = img->gameObject()->addComponent<eng::Button>();
    b->addListener(std::move(onClick));
    return b;
}

// Three stage marks joined by two lines; the line to a stage lies before its mark.
struct StageBar {
    eng::GameObject* root = nullptr;
    eng::Image* stage1 = nullptr;
    eng::Image* stage2 = nullptr;
    eng::Image* line2 = nullptr;
    eng::Image* stage3 = nullptr;
    eng::Image* line3 = nullptr;
};

// Lays the bar out around the middle of a 520 by 80 box and returns its pictures unlit. Whoever
// calls it must hand them on, because the bar keeps no state of its own and a later change of
// stage has to reach the same pictures.
StageBar stageBar(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                  eng::Vec2 anchor, eng::Vec2 position) {
    StageBar bar;
    bar.root = ui_builder::element(scene, name, parent, at(anchor, position, {520, 80}));
    // Despite the name this is white at 35% opacity, the look shared by marks and lines before a
    // stage is lit.
    const eng::Color dark{1.0f, 1.0f, 1.0f, 0.35f};
    // The lines are made before the marks so that the marks lie over their ends. This one spans
    // -170 to -30, while the marks beside it end at -164 and begin at -36, so it tucks 6 pixels
    // under both and leaves no gap.
    bar.line2 =
        decor(scene, name + "Line2", bar.root, at({0.5f, 0.5f}, {-100, 0}, {140, 14}), dark, 7.0f);
    bar.line3 =
        decor(scene, name + "Line3", bar.root, at({0.5f, 0.5f}, {100, 0}, {140, 14}), dark, 7.0f);
    eng::Image* marks[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        // Centres fall at -200, 0 and 200 for i = 0, 1 and 2, while the names and digits count
        // from 1.
        marks[i] = decor(scene, name + "Stage" + n, bar.root,
                         at({0.5f, 0.5f}, {-200.0f + 200.0f * static_cast<float>(i), 0}, {72, 72}),
                         dark, 36.0f);
        // The digit is a child of its mark and is not returned, so lighting a mark recolours the
        // disc and leaves the digit dark.
        ui_builder::text(scene, name + "Stage" + n + "Text", marks[i]->gameObject(), fill(), n,
                         40.0f, {0.1f, 0.11f, 0.18f, 1.0f});
    }
    bar.stage1 = marks[0];
    bar.stage2 = marks[1];
    bar.stage3 = marks[2];
    return bar;
}

// Builds the question box with its three answers. It hangs on the canvas itself and is built after
// the UiManager object, so it covers whichever panel is open.
void buildRatePopUp(eng::Scene& scene, eng::GameObject* canvas, RateUsManager* rate) {
    eng::Image* dim =
        ui_builder::image(scene, "RateUsPopUp", canvas, fill(), {0.0f, 0.0f, 0.0f, 0.55f});
    // The manager gets the full-screen backdrop and not the box, so switching this one object
    // takes the dimming, the box and the buttons together.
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
        // Passed unchanged to rateUsClicked: 1 to rate, 0 for later, -1 for never. The value 1
        // also picks the accent colour below.
        int result;
    };
    // Evenly spaced: 20 reference pixels between buttons.
    for (const Choice& c : {Choice{"RateUsYesButton", "去评分", 40.0f, 1},
                            Choice{"RateUsLaterButton", "以后再说", -90.0f, 0},
                            Choice{"RateUsNeverButton", "不再提醒", -220.0f, -1}}) {
        eng::Image* img = ui_builder::image(
            scene, c.name, box->gameObject(), at({0.5f, 0.5f}, {0, c.y}, {560, 110}),
            c.result == 1 ? kAccent : eng::Color{0.3f, 0.33f, 0.45f, 1.0f});
        img->cornerRadius = 55.0f;
        ui_builder::text(scene, std::string(c.name) + "Text", img->gameObject(), fill(), c.caption,
                         52.0f);
        // The listener outlives the temporary list that c refers to, so it captures a copy of the
        // number and never c itself.
        const int result = c.result;
        img->gameObject()->addComponent<eng::Button>()->addListener(
            [rate, result] { rate->rateUsClicked(result); });
    }
}

// Fills the screen shown before play and gives the UiManager its changeable parts. It is the one
// panel builder here that leaves its panel active without a caller touching that state, since this
// is the opening view.
void buildStartPanel(eng::Scene& scene, eng::GameObject* root, UiManager* ui) {
    // No background: touches outside its buttons reach the start area below.
    eng::GameObject* panel = ui_builder::element(scene, "StartPanel", root, fill());
    ui->startPanel = panel;
    ui->levelTxtOnStartPanel =
        ui_builder::text(scene, "StartLevelText", panel,
                         at({0.5f, 1.0f}, {0, kLevelCaptionY}, {600, 90}), "关卡 1", 64.0f, kWhite);
    const StageBar bar =
        stageBar(scene, "LevelBarStartPanel", panel, {0.5f, 1.0f}, {0, kStageBarY});
    ui->levelBarStartPanel = bar.root;
    // Shown by the first level load, which also lights its marks.
    bar.root->setActive(false);
    // Position is what tells these pictures apart: 0 is the first mark, 1 the second, 2 the line
    // leading to the second, 3 the third mark and 4 the line leading to it. Each line follows its
    // mark here, although on screen it comes before it.
    ui->startBarStageImages = {bar.stage1, bar.stage2, bar.line2, bar.stage3, bar.line3};
    // On a dark pill: the road under the hint is nearly white.
    decor(scene, "StartHintPill", panel, at({0.5f, 0.0f}, {0, 560}, {520, 100}),
          {0.08f, 0.09f, 0.16f, 0.55f}, 50.0f);
    // The text box is wider than the pill but shares its centre, so a longer translation would run
    // past the pill's 520 pixels before it reaches the edge of its own box.
    ui_builder::text(scene, "StartHintText", panel, at({0.5f, 0.0f}, {0, 560}, {860, 90}),
                     "按住屏幕发射", 56.0f, kWhite);
    eng::Button* market =
        button(scene, "MarketButton", panel, at({0.0f, 0.0f}, {170, 150}, {220, 220}), kAccent,
               "商店", 52.0f, [ui] { ui->showMarketPanel(); });
    ui->marketBtnGO = market->gameObject();
    eng::Button* tuning =
        // Below the coin counter, clear of any number it shows.
        button(scene, "SettingsCanvasButton", panel, at({1.0f, 1.0f}, {-110, -260}, {120, 120}),
               kMuted, "DEV", 40.0f, [ui] { ui->tryToShowSettingsCanvas(); });
    ui->settingsCanvasButtonGO = tuning->gameObject();
}

// Adds the parts of the play panel that the UiManager drives. The panel comes from buildHud, which
// has already put the level and score texts on it, because those are handed out through Hud
// instead.
void buildGamePanelParts(eng::Scene& scene, eng::GameObject* gamePanel, UiManager* ui) {
    ui->gamePanel = gamePanel;
    const StageBar bar =
        stageBar(scene, "LevelBarGamePanel", gamePanel, {0.5f, 1.0f}, {0, kStageBarY});
    ui->levelBarGamePanel = bar.root;
    // Starts hidden like its twin on the start panel, so no unlit bar shows before a level has set
    // its stage.
    bar.root->setActive(false);
    ui->stage_1_image = bar.stage1;
    ui->stage_2_image = bar.stage2;
    ui->stage_2_lineImage = bar.line2;
    ui->stage_3_image = bar.stage3;
    ui->stage_3_lineImage = bar.line3;
    ui->secondModeBallCountText =
        ui_builder::text(scene, "SecondModeBallCountText", gamePanel,
                         at({0.5f, 0.0f}, {0, 170}, {360, 90}), "", 60.0f, kWhite);
}

// Shown over the start panel too: a bonus ring fans out before play starts.
void buildBonusCaption(eng::Scene& scene, eng::GameObject* root, UiManager* ui) {
    eng::Text* bonusCaption =
        ui_builder::text(scene, "BonusTextAnimation", root, at({0.5f, 1.0f}, {0, -560}, {860, 150}),
                         "奖励关卡!", 104.0f, kGold);
    ui->bonusTextAnimation = bonusCaption->gameObject()->addComponent<UiAnimation>();
    bonusCaption->gameObject()->setActive(false);
}

// Builds the progress bar at the foot of the level-completed card and returns it for Hud. The
// caption goes on the parent and not on the bar, so hiding the bar alone would leave the words
// standing.
eng::GameObject* buildBonusBar(eng::Scene& scene, eng::GameObject* parent, UiManager* ui) {
    constexpr float kWidth = 760.0f;
    eng::GameObject* bar =
        ui_builder::element(scene, "BonusBar", parent, at({0.5f, 0.0f}, {0, 130}, {kWidth, 64}));
    ui_builder::text(scene, "BonusBarCaption", parent, at({0.5f, 0.0f}, {0, 220}, {760, 70}),
                     "奖励关卡", 44.0f, kSoftText);
    // These four names must be set before the pictures below are made, since the pictures read
    // bonus5BG and bonus5Fill back from the manager.
    ui->bonus5BG = kBonus5BgSprite;
    ui->bonus5Fill = kBonus5FillSprite;
    ui->bonus3BG = kBonus3BgSprite;
    ui->bonus3Fill = kBonus3FillSprite;
    // The bar starts with the five-level pictures; the three-level cycle swaps them.
    ui->bonusLevelBG =
        decor(scene, "BonusLevelBG", bar, fill(), {1.0f, 1.0f, 1.0f, 0.18f}, 32.0f, ui->bonus5BG);
    ui->bonusLevelFillFg =
        decor(scene, "BonusLevelFillFg", bar, fill(), kGold, 32.0f, ui->bonus5Fill);
    // The picture keeps its full 760-pixel width and fillAmount decides how much of it is drawn,
    // from 0 for none to 1 for the whole. Progress is shown by changing that amount, not the size.
    ui->bonusLevelFillFg->fillMethod = eng::Image::FillMethod::Horizontal;
    ui->bonusLevelFillFg->fillAmount = 0.0f;
    constexpr float kSegment = kWidth / 4.0f;
    for (int i = 0; i < 4; ++i) {
        for (int end = 0; end < 2; ++end) {
            // With segments of 190 pixels the x values are -380, -190, 0, 190 and 380. Inner
            // borders occur twice: BonusP0_1 and BonusP1_0 both stand at -190, so a segment can be
            // read from its own two marks without looking at its neighbour.
            const float x = -kWidth / 2.0f + kSegment * static_cast<float>(i + end);
            // Empty objects of zero size that carry a position and draw nothing. They are found by
            // name, so the pattern must match what Hud documents.
            ui_builder::element(scene, "BonusP" + std::to_string(i) + "_" + std::to_string(end),
                                bar, at({0.5f, 0.5f}, {x, 0}, {0, 0}));
        }
    }
    return bar;
}

// Builds the panel for a finished level, hides it and returns the bonus bar inside its card. The
// bar is passed up because Hud publishes it, while the texts that change go straight into the
// UiManager.
eng::GameObject* buildLevelCompletedPanel(eng::Scene& scene, eng::GameObject* root, UiManager* ui) {
    eng::GameObject* panel = modalPanel(scene, "LevelCompletedPanel", root);
    ui->levelCompletedPanel = panel;
    eng::GameObject* box = card(scene, "LevelCompletedCard", panel, {0, 80}, {900, 900});
    ui_builder::text(scene, "LevelCompletedTitle", box, at({0.5f, 1.0f}, {0, -120}, {820, 150}),
                     "过关!", 116.0f, kAccent);
    ui_builder::text(scene, "LevelCompletedLevelCaption", box,
                     at({0.5f, 1.0f}, {0, -250}, {600, 60}), "关卡", 46.0f, kSoftText);
    ui->levelTxtOnCompetedPanel =
        ui_builder::text(scene, "LevelCompletedLevelText", box,
                         at({0.5f, 1.0f}, {0, -330}, {600, 120}), "1", 112.0f, kWhite);
    ui_builder::text(scene, "LevelCompletedBestCaption", box,
                     at({0.5f, 1.0f}, {0, -450}, {600, 60}), "最高分", 46.0f, kSoftText);
    ui->bestScoreTxtOnCompetedPanel =
        ui_builder::text(scene, "LevelCompletedBestScoreText", box,
                         at({0.5f, 1.0f}, {0, -520}, {600, 90}), "0", 76.0f, kWhite);
    eng::GameObject* bar = buildBonusBar(scene, box, ui);
    panel->setActive(false);
    return bar;
}

// The offer part of the game-over panel: the countdown ring and the second-chance button.
void buildSecondChanceOffer(eng::Scene& scene, eng::GameObject* box, UiManager* ui) {
    // Groups the countdown and its button so the offer can be hidden while the rest of the card
    // stays. The fit is tight: the container reaches 470 pixels above the card's foot, and the
    // progress track above it ends at 1120 - 647 = 473.
    eng::GameObject* offer = ui_builder::element(scene, "SecondChanceContainer", box,
                                                 at({0.5f, 0.0f}, {0, 250}, {800, 440}));
    ui->secondChanceContainer = offer;
    // Shared by the muted disc and the accent disc, so the countdown covers its track exactly.
    // Both are full discs; the smaller one laid on top turns them into a ring (190 - 150) / 2 = 20
    // pixels wide.
    const ui_builder::Placement ring = at({0.5f, 1.0f}, {0, -110}, {190, 190});
    decor(scene, "SecondChanceTimerBack", offer, ring, kMuted, 95.0f);
    ui->secondChanceTimerImage =
        decor(scene, "SecondChanceTimerImage", offer, ring, kAccent, 95.0f);
    ui->secondChanceTimerImage->fillMethod = eng::Image::FillMethod::Radial;
    eng::Image* inner = decor(scene, "SecondChanceTimerInner", offer,
                              at({0.5f, 1.0f}, {0, -110}, {150, 150}), kPanel, 75.0f);
    // The panel colour is only 92% opaque, so without this the accent disc would shine through the
    // middle of the ring.
    inner->color.a = 1.0f;
    ui->secondChanceTimerText =
        ui_builder::text(scene, "SecondChanceTimerText", offer,
                         at({0.5f, 1.0f}, {0, -110}, {150, 150}), "5", 80.0f, kWhite);
    button(scene, "SecondChanceButton", offer, at({0.5f, 0.0f}, {0, 80}, {640, 150}), kGreen,
           "免费复活", 62.0f, [ui] { ui->secondChanceClicked(); });
}

// Fills the game-over panel that buildHud makes and later hides. Its results are split: the two
// score texts go to Hud, while the stage bar, the progress and the offer go to the UiManager.
void buildGameOverPanelParts(eng::Scene& scene, eng::GameObject* panel, Hud& hud, UiManager* ui) {
    ui->gameOverPanel = panel;
    eng::GameObject* box = card(scene, "GameOverCard", panel, {0, 120}, {900, 1120});
    ui->gameOverLevelText =
        ui_builder::text(scene, "GameOverLevelText", box, at({0.5f, 1.0f}, {0, -100}, {700, 100}),
                         "关卡1", 68.0f, kWhite);
    const StageBar bar = stageBar(scene, "GameOverLevelBar", box, {0.5f, 1.0f}, {0, -200});
    ui->gameOver_stage_1_image = bar.stage1;
    ui->gameOver_stage_2_image = bar.stage2;
    ui->gameOver_stage_3_image = bar.stage3;
    ui->gameOver_stage_2_lineImage = bar.line2;
    ui->gameOver_stage_3_lineImage = bar.line3;
    hud.gameOverScoreText = ui_builder::text(scene, "GameOverScoreText", box,
                                             at({0.5f, 1.0f}, {0, -340}, {700, 140}), "0", 124.0f);
    ui_builder::text(scene, "GameOverBestCaption", box, at({0.5f, 1.0f}, {0, -440}, {700, 60}),
                     "最高分", 44.0f, kSoftText);
    hud.gameOverBestScoreText = ui_builder::text(
        scene, "GameOverBestScoreText", box, at({0.5f, 1.0f}, {0, -505}, {700, 80}), "0", 60.0f);
    // How far the failed stage got, as a bar and a percentage.
    ui->gameOverProgressText =
        ui_builder::text(scene, "GameOverProgressText", box, at({0.5f, 1.0f}, {0, -590}, {700, 56}),
                         "进度 0%", 44.0f, kWhite);
    decor(scene, "GameOverProgressTrack", box, at({0.5f, 1.0f}, {0, -636}, {600, 22}), kMuted,
          11.0f);
    // Lies exactly over the track and is revealed from one side by fillAmount, so the two
    // placements must be changed together.
    ui->gameOverProgressFill = decor(scene, "GameOverProgressFill", box,
                                     at({0.5f, 1.0f}, {0, -636}, {600, 22}), kAccent, 11.0f);
    ui->gameOverProgressFill->fillMethod = eng::Image::FillMethod::Horizontal;
    ui->gameOverProgressFill->fillAmount = 0.0f;
    buildSecondChanceOffer(scene, box, ui);
    // A child of the panel and not of the card, placed below it: the card ends at 120 - 560 = -440
    // and the button begins at -580 + 55 = -525, both counted from the middle of the screen.
    button(scene, "SkipButton", panel, at({0.5f, 0.5f}, {0, -580}, {380, 110}), kMuted, "跳过",
           52.0f, [ui] { ui->skipClicked(); });
}

// The game-over screen for when no second chance is offered. It is a separate panel with its own
// texts, so a new score has to be written here as well as on the other game-over panel.
void buildGameOverWithoutOfferPanel(eng::Scene& scene, eng::GameObject* root, UiManager* ui) {
    eng::GameObject* panel = modalPanel(scene, "GameOverWithoutSecondChancePanel", root);
    ui->gameOverWithoutSecondChancePanel = panel;
    eng::GameObject* box =
        card(scene, "GameOverWithoutSecondChanceCard", panel, {0, 0}, {860, 660});
    ui_builder::text(scene, "GameOverWithoutSecondChanceTitle", box,
                     at({0.5f, 1.0f}, {0, -110}, {780, 110}), "游戏结束", 84.0f, kAccent);
    ui_builder::text(scene, "GameOverWithoutSecondChanceScoreCaption", box,
                     at({0.5f, 1.0f}, {0, -225}, {600, 60}), "得分", 44.0f, kSoftText);
    ui->gameOverWithoutSecondChanceLastScoreText =
        ui_builder::text(scene, "GameOverWithoutSecondChanceLastScoreText", box,
                         at({0.5f, 1.0f}, {0, -305}, {700, 120}), "0", 112.0f, kWhite);
    ui_builder::text(scene, "GameOverWithoutSecondChanceBestCaption", box,
                     at({0.5f, 1.0f}, {0, -430}, {600, 60}), "最高分", 44.0f, kSoftText);
    ui->gameOverWithoutSecondChanceBestScoreText =
        ui_builder::text(scene, "GameOverWithoutSecondChanceBestScoreText", box,
                         at({0.5f, 1.0f}, {0, -500}, {700, 90}), "0", 68.0f, kWhite);
    panel->setActive(false);
}

// Builds the reward screen after a bonus level. The shine is made first so that it stays behind
// the title, the coin and the buttons; at 1000 pixels square it reaches under them, and being a
// decoration it takes no touches.
void buildBonusLevelPanel(eng::Scene& scene, eng::GameObject* root, UiManager* ui) {
    eng::GameObject* panel = modalPanel(scene, "BonusLevelPanel", root);
    ui->bonusLevelPanel = panel;
    ui->rotatingShine =
        decor(scene, "RotatingShine", panel, at({0.5f, 0.5f}, {0, 210}, {1000, 1000}),
              {1.0f, 0.86f, 0.4f, 0.35f}, 0.0f, kShineSprite)
            ->gameObject();
    // Below the in-play band of level caption, stage bar and score.
    ui_builder::text(scene, "BonusLevelTitle", panel, at({0.5f, 0.5f}, {0, 400}, {960, 130}),
                     "奖励关卡完成!", 88.0f, kGold);
    decor(scene, "BonusCoinIcon", panel, at({0.5f, 0.5f}, {-130, 210}, {150, 150}), kWhite, 0.0f,
          kCoinSprite);
    ui->bonusEarnedGoldCountText =
        ui_builder::text(scene, "BonusEarnedGoldCountText", panel,
                         at({0.5f, 0.5f}, {90, 210}, {300, 150}), "0", 116.0f, kWhite);
    // The number grows away from the coin. Its box starts at 90 - 150 = -60, right by the coin's
    // edge at -130 + 75 = -55, so more digits extend to the right and the first one stays put.
    ui->bonusEarnedGoldCountText->align = eng::Text::Align::Left;
    button(scene, "ContinueAfterBonusButton", panel, at({0.5f, 0.5f}, {0, -250}, {640, 150}),
           kGreen, "继续", 62.0f, [ui] { ui->continueAfterBonusLevelClicked(); });
    ui->rePlayBonusButton =
        button(scene, "RePlayBonusButton", panel, at({0.5f, 0.5f}, {0, -440}, {640, 150}), kAccent,
               "看视频再玩一次", 54.0f, [ui] { ui->playBonusLevelAgainClicked(); });
    panel->setActive(false);
}

// Builds the shop closed: a backdrop and a body that are siblings, two tabs, and two grids left
// empty for the shop's cells. Being siblings lets the backdrop vanish while the body is still
// sliding, and it also means both have to be switched separately.
void buildMarket(eng::Scene& scene, eng::GameObject* root, Hud& hud, UiManager* ui) {
    // The dim backdrop goes at once on close while the body slides away below the screen.
    // Light enough that the character shows through as the preview.
    ui->marketPanelBg =
        ui_builder::image(scene, "MarketPanelBg", root, fill(), {0.0f, 0.0f, 0.0f, 0.4f})
            ->gameObject();
    // The strip as a share of the screen height, because anchors are fractions. Both vertical
    // anchors use it, so the body keeps its fixed height while its line of origin follows the
    // canvas. Across, it stretches to the full width less 40 pixels.
    const float strip = kMarketPreviewStrip / eng::UiLayout::kReferenceHeight;
    eng::Image* body =
        ui_builder::image(scene, "MarketPanelInner", root,
                          {{0.0f, strip}, {1.0f, strip}, {0, kMarketHiddenY}, {-40, kMarketHeight}},
                          {0.16f, 0.18f, 0.28f, 0.98f});
    body->cornerRadius = 56.0f;
    // With the pivot at the foot, the y position is where the body's lower edge lies relative to
    // the strip. Position 0 therefore stands it right on the strip, and kMarketHiddenY is worked
    // out on the same footing.
    body->gameObject()->getComponent<eng::RectTransform>()->pivot = {0.5f, 0.0f};
    eng::GameObject* inner = body->gameObject();
    ui->marketPanelInner = inner;
    ui_builder::text(scene, "MarketTitle", inner, at({0.5f, 1.0f}, {0, -95}, {600, 110}), "商店",
                     80.0f, kWhite);
    button(scene, "MarketCloseButton", inner, at({1.0f, 1.0f}, {-100, -95}, {120, 120}), kMuted,
           "关闭", 38.0f, [ui] { ui->hideMarketPanel(); });
    ui->buttonActiveSprite = kTabActiveSprite;
    ui->buttonInactiveSprite = kTabInactiveSprite;
    // White leaves the colours of the tab pictures set below untinted.
    ui->charButton =
        button(scene, "CharTabButton", inner, at({0.5f, 1.0f}, {-200, -235}, {360, 110}), kWhite,
               "角色", 52.0f, [ui] { ui->charButtonClicked(); });
    ui->roadsButton =
        button(scene, "RoadsTabButton", inner, at({0.5f, 1.0f}, {200, -235}, {360, 110}), kWhite,
               "道路", 52.0f, [ui] { ui->roadsButtonClicked(); });
    for (eng::Button* tab : {ui->charButton, ui->roadsButton}) {
        // The character tab starts as the active one, which has to agree with the grid left
        // visible further down.
        tab->gameObject()->getComponent<eng::Image>()->sprite =
            tab == ui->charButton ? ui->buttonActiveSprite : ui->buttonInactiveSprite;
        // Relies on the caption name given by button(). The result is used without a check, so
        // renaming the caption there breaks this line.
        tab->gameObject()
            ->findChild(tab->gameObject()->name() + "Text")
            ->getComponent<eng::Text>()
            ->color = {0.1f, 0.11f, 0.18f, 1.0f};
    }
    // Below the tabs, above the unlock progress.
    const ui_builder::Placement grid{{0.0f, 0.0f}, {1.0f, 1.0f}, {0, -50}, {-40, -540}};
    // Both grids take the same place, as one is shown at a time. In a body 1220 high they are 1220
    // - 540 = 680 high with their centre 50 below the middle, which keeps 320 pixels free above,
    // clear of the tabs that end at 290, and 220 below.
    ui->charGridPanel = ui_builder::element(scene, "CharGridPanel", inner, grid);
    ui->roadGridPanel = ui_builder::element(scene, "RoadGridPanel", inner, grid);
    ui->roadGridPanel->setActive(false);
    // The same two objects are published twice: the UiManager has them for the tabs, and Hud has
    // them for the code that adds the cells.
    hud.charGridPanel = ui->charGridPanel;
    hud.roadGridPanel = ui->roadGridPanel;
    ui->marketPanelBg->setActive(false);
    inner->setActive(false);
}

}  // namespace

// Makes the full-screen root with no parent. It is separate from buildHud so that the caller owns
// the order in which the HUD and other screens, such as the loading screen, are put on it.
eng::GameObject* buildCanvas(eng::Scene& scene) {
    return ui_builder::element(scene, "Canvas", nullptr, fill());
}

// Creates the tree in stacking order and collects the handles other builders need. The start area
// takes the lower 85% of the screen and comes first, then the UiManager object with its panels,
// then the rate pop-up. Hud holds plain pointers, so copying it copies no objects.
Hud buildHud(eng::Scene& scene, eng::GameObject* canvas) {
    Hud hud;
    // The start area lies under every panel, so panels catch their own touches first.
    eng::GameObject* start = ui_builder::element(scene, "DragToStart", canvas,
                                                 {{0.0f, 0.0f}, {1.0f, 0.85f}, {0, 0}, {0, 0}});
    start->addComponent<eng::PointerDownArea>();
    start->addComponent<DragToStart>();

    // A bare element without a picture, so it does not block the start area beneath it. The
    // component is added before any panel is built, because the panel builders write into its
    // fields and their buttons capture its address.
    hud.uiObject = ui_builder::element(scene, "UiManager", canvas, fill());
    UiManager* ui = hud.uiObject->addComponent<UiManager>();
    hud.uiManager = ui;
    buildStartPanel(scene, hud.uiObject, ui);
    eng::GameObject* gamePanel = ui_builder::element(scene, "GamePanel", hud.uiObject, fill());
    // Same place, size and font as the start panel's level text; change both or the caption jumps
    // when play starts.
    hud.levelText =
        ui_builder::text(scene, "LevelText", gamePanel,
                         at({0.5f, 1.0f}, {0, kLevelCaptionY}, {600, 90}), "关卡 1", 64.0f, kWhite);
    hud.scoreText =
        ui_builder::text(scene, "ScoreText", gamePanel, at({0.5f, 1.0f}, {0, kScoreY}, {600, 140}),
                         "", 120.0f, kWhite);
    // The best score under the coin counter, with its caption so it never reads as a stray number.
    ui_builder::text(scene, "BestScoreCaption", gamePanel,
                     at({1.0f, 1.0f}, {-170, -215}, {240, 50}), "最高分", 36.0f, kSoftText);
    hud.bestScoreText =
        ui_builder::text(scene, "BestScoreText", gamePanel,
                         at({1.0f, 1.0f}, {-170, -270}, {240, 64}), "0", 48.0f, kWhite);
    buildGamePanelParts(scene, gamePanel, ui);
    buildBonusCaption(scene, hud.uiObject, ui);
    hud.bonusBar = buildLevelCompletedPanel(scene, hud.uiObject, ui);

    eng::GameObject* gameOver = modalPanel(scene, "GameOverPanel", hud.uiObject);
    buildGameOverPanelParts(scene, gameOver, hud, ui);
    // Hidden here and not in its builder, unlike the other result panels, because this function
    // made the panel.
    gameOver->setActive(false);

    eng::GameObject* rateHolder = scene.createObject("RateUsManager", canvas);
    // Must exist before buildRatePopUp, which stores the pop-up in it and captures it in the
    // answer buttons.
    hud.rateUsManager = rateHolder->addComponent<RateUsManager>();
    buildGameOverWithoutOfferPanel(scene, hud.uiObject, ui);
    buildBonusLevelPanel(scene, hud.uiObject, ui);
    // Last among the UiManager's children, so the open shop covers the start panel and its
    // buttons.
    buildMarket(scene, hud.uiObject, hud, ui);
    buildRatePopUp(scene, canvas, hud.rateUsManager);
    return hud;
}

}  // namespace hud_builder
