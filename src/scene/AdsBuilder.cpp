/*
 * Builds the screens on which the simulated advertising SDK and the simulated host app play their
 * videos, and starts the SDK. The build function first adds the manager and initialises the SDK,
 * then makes two full-size roots under the canvas, each carrying its own overlay component. The
 * helper functions hang the pictures and texts below those roots and store the parts that change
 * at run time (panels, spinner, progress fill, countdown) in the overlay's fields. Taps travel the
 * other way: button listeners hold the overlay's raw pointer and call its methods. Every panel is
 * left switched off.
 */
#include "scene/AdsBuilder.h"

#include <algorithm>
#include <functional>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "host/AdManager.h"
#include "host/AdSdk.h"
#include "host/SimulatedAdOverlay.h"
#include "host/SimulatedHostOverlay.h"
#include "scene/UiBuilder.h"

namespace ads_builder {

namespace {

using ui_builder::at;
using ui_builder::fill;

constexpr eng::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr eng::Color kVideoBackdrop{0.03f, 0.04f, 0.08f, 0.96f};
constexpr eng::Color kVideoCard{0.38f, 0.27f, 0.86f, 1.0f};
constexpr eng::Color kVideoGlow{0.62f, 0.45f, 1.0f, 0.55f};
constexpr eng::Color kBadge{0.0f, 0.0f, 0.0f, 0.45f};
constexpr eng::Color kGold{1.0f, 0.82f, 0.25f, 1.0f};
constexpr eng::Color kCta{0.2f, 0.78f, 0.45f, 1.0f};
constexpr eng::Color kTrack{1.0f, 1.0f, 1.0f, 0.22f};
// The dialog's dim is see-through enough (0.62) to leave the game visible behind it, while the
// video backdrop at 0.96 hides nearly everything.
constexpr eng::Color kDialogDim{0.0f, 0.0f, 0.0f, 0.62f};
constexpr eng::Color kDialogCard{0.97f, 0.97f, 0.99f, 1.0f};
constexpr eng::Color kDialogTitle{0.1f, 0.12f, 0.2f, 1.0f};
constexpr eng::Color kDialogBody{0.32f, 0.35f, 0.45f, 1.0f};
constexpr eng::Color kYes{0.16f, 0.47f, 0.96f, 1.0f};
constexpr eng::Color kNo{0.86f, 0.87f, 0.91f, 1.0f};

constexpr const char* kShineSprite = "ui/shine";
constexpr const char* kCoinSprite = "ui/coin";
constexpr const char* kCircleSprite = "circle";

// Makes a picture through ui_builder and then overrides its corner radius and pointer handling.
// Pointer catching is off unless asked for, so decorations laid over a button let the tap through
// to it. A radius of half the side turns a square into a disc, as with 130 x 130 and 65.
eng::Image* rounded(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                    const ui_builder::Placement& p, eng::Color color, float radius,
                    bool catchesPointer = false, const std::string& sprite = {}) {
    eng::Image* img = ui_builder::image(scene, name, parent, p, color, sprite);
    img->cornerRadius = radius;
    img->raycastTarget = catchesPointer;
    return img;
}

// Makes a button whose ends are fully round: the radius is half the shorter side, so 720 x 160
// gets 80, and 130 x 130 gets 65 and becomes a circle. The picture has to catch the pointer, since
// the button component sits on the same object. The caption becomes a child named after the button
// with "Text" added, stretched over it.
eng::Button* pill(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                  const ui_builder::Placement& p, eng::Color color, const std::string& caption,
                  float fontSize, eng::Color captionColor, std::function<void()> onClick) {
    eng::Image* img =
        rounded(scene, name, parent, p, color, std::min(p.size.x, p.size.y) * 0.5f, true);
    ui_builder::text(scene, name + "Text", img->gameObject(), fill(), caption, fontSize,
                     captionColor);
    eng::Button* b = img->gameObject()->addComponent<eng::Button>();
    b->addListener(std::move(onClick));
    return b;
}

// Lays out the SDK's video under the given root and fills the overlay's video fields. The
// listeners capture the overlay as a raw pointer; that holds because the overlay lives on the root
// above these buttons, so the buttons must not be moved out from under it.
void buildVideo(eng::Scene& scene, eng::GameObject* root, SimulatedAdOverlay* overlay) {
    eng::GameObject* panel =
        ui_builder::image(scene, "AdVideoPanel", root, fill(), kVideoBackdrop)->gameObject();
    overlay->videoPanel = panel;

    // The whole video is a tap target, as on a phone; the controls lie above it.
    eng::Image* card = rounded(scene, "AdVideoTap", panel, at({0.5f, 0.5f}, {0, 130}, {960, 1260}),
                               kVideoCard, 64.0f, true);
    card->gameObject()->addComponent<eng::Button>()->addListener(
        [overlay] { overlay->adClicked(); });
    // The pieces below are children of the card, so their anchors and offsets count from the card
    // and they move with it if it is shifted.
    eng::GameObject* c = card->gameObject();
    // At 1100 across on a card 960 wide, the shine reaches 70 past each side. The overlay keeps
    // the object rather than the picture. It is made before the coin and its glow so that it lies
    // behind them.
    overlay->spinner = rounded(scene, "AdVideoShine", c, at({0.5f, 0.5f}, {0, 170}, {1100, 1100}),
                               kVideoGlow, 0.0f, false, kShineSprite)
                           ->gameObject();
    // A disc of 420 behind the coin of 320 shows as a faint halo 50 wide. Both share the shine's
    // centre, so the three must be moved together.
    rounded(scene, "AdVideoCoinGlow", c, at({0.5f, 0.5f}, {0, 170}, {420, 420}),
            {1.0f, 0.9f, 0.5f, 0.25f}, 210.0f);
    rounded(scene, "AdVideoCoin", c, at({0.5f, 0.5f}, {0, 170}, {320, 320}), kWhite, 0.0f, false,
            kCoinSprite);
    ui_builder::text(scene, "AdVideoTitle", c, at({0.5f, 0.5f}, {0, -170}, {880, 110}),
                     "超级金币礼包", 92.0f, kGold);
    ui_builder::text(scene, "AdVideoSubtitle", c, at({0.5f, 0.5f}, {0, -280}, {880, 70}),
                     "模拟广告视频 · 点击了解更多", 44.0f, {1.0f, 1.0f, 1.0f, 0.8f});
    eng::Image* badge =
        rounded(scene, "AdBadge", c, at({0.0f, 1.0f}, {100, -64}, {130, 64}), kBadge, 32.0f);
    ui_builder::text(scene, "AdBadgeText", badge->gameObject(), fill(), "广告", 38.0f, kWhite);

    // The progress of the video along the card's foot.
    rounded(scene, "AdProgressTrack", c, at({0.5f, 0.0f}, {0, 60}, {840, 16}), kTrack, 8.0f);
    // The fill has exactly the track's place and size and is made after it, so it covers the track
    // from one end as fillAmount grows from 0 to 1. Change the two rectangles together.
    eng::Image* fillImg =
        rounded(scene, "AdProgressFill", c, at({0.5f, 0.0f}, {0, 60}, {840, 16}), kGold, 8.0f);
    fillImg->fillMethod = eng::Image::FillMethod::Horizontal;
    fillImg->fillAmount = 0.0f;
    overlay->progressFill = fillImg;

    // Seconds to the reward, top right; the close control takes its place once earned.
    eng::Image* ring = rounded(scene, "AdCountdown", panel,
                               at({1.0f, 1.0f}, {-110, -110}, {130, 130}), kBadge, 65.0f);
    // The number and its caption are children of the ring, so switching this one object off takes
    // all three away.
    overlay->countdown = ring->gameObject();
    overlay->countdownText =
        ui_builder::text(scene, "AdCountdownText", ring->gameObject(), fill(), "5", 60.0f, kWhite);
    // Offsets are from the middle of the ring's lower edge: 65 up is half the ring's height of
    // 130, level with the number. The box is centred 330 to the left and is 520 wide, so its right
    // edge falls at -70, just outside the ring's edge at -65, and right alignment keeps the words
    // beside the ring.
    ui_builder::text(scene, "AdCountdownCaption", ring->gameObject(),
                     at({0.5f, 0.0f}, {-330, 65}, {520, 60}), "秒后获得奖励", 40.0f,
                     {1.0f, 1.0f, 1.0f, 0.75f})
        ->align = eng::Text::Align::Right;
    // Uses the same rectangle as the countdown ring, so the two are meant to be shown in turn; the
    // overlay gets both objects for that.
    eng::Button* close = pill(scene, "AdCloseButton", panel,
                              at({1.0f, 1.0f}, {-110, -110}, {130, 130}), {1.0f, 1.0f, 1.0f, 0.92f},
                              "×", 84.0f, kDialogTitle, [overlay] { overlay->closeClicked(); });
    overlay->closeButton = close->gameObject();
    overlay->rewardedNote =
        ui_builder::text(scene, "AdRewardedNote", panel, at({0.5f, 1.0f}, {0, -110}, {620, 80}),
                         "已获得奖励", 52.0f, kGold)
            ->gameObject();

    // Reports through the same call as a tap on the card, so both routes count as the same click.
    pill(scene, "AdClickButton", panel, at({0.5f, 0.0f}, {0, 190}, {720, 160}), kCta, "了解更多",
         62.0f, kWhite, [overlay] { overlay->adClicked(); });
    // Only the panel is switched off, which hides everything below it. The overlay component sits
    // on the root, outside the panel, and so is not switched off with it.
    panel->setActive(false);
}

// Lays out the consent question as a second child of the overlay's root, beside the video panel
// and made after it. There is no close control: the two buttons are the ways out offered here, and
// both end in consentAnswered, with true for yes and false for no.
void buildConsentDialog(eng::Scene& scene, eng::GameObject* root, SimulatedAdOverlay* overlay) {
    eng::GameObject* dialog =
        ui_builder::image(scene, "AdConsentDialog", root, fill(), kDialogDim)->gameObject();
    overlay->consentDialog = dialog;
    eng::GameObject* card = rounded(scene, "AdConsentCard", dialog,
                                    at({0.5f, 0.5f}, {0, 0}, {900, 1040}), kDialogCard, 56.0f, true)
                                ->gameObject();
    rounded(scene, "AdConsentIcon", card, at({0.5f, 1.0f}, {0, -150}, {150, 150}), kYes, 75.0f);
    // The letter is a sibling of the blue disc, not its child, so it repeats the disc's rectangle
    // and must be made after it to lie on top.
    ui_builder::text(scene, "AdConsentIconText", card, at({0.5f, 1.0f}, {0, -150}, {150, 150}), "i",
                     90.0f, kWhite);
    ui_builder::text(scene, "AdConsentTitle", card, at({0.5f, 1.0f}, {0, -310}, {800, 90}),
                     "个性化广告", 70.0f, kDialogTitle);
    ui_builder::text(scene, "AdConsentBody", card, at({0.5f, 1.0f}, {0, -480}, {820, 220}),
                     "我们和广告合作伙伴希望使用您的设备数据，\n为您展示更相关的广告。\n"
                     "不同意时，只展示非个性化广告。",
                     38.0f, kDialogBody);
    pill(scene, "AdConsentYesButton", card, at({0.5f, 0.0f}, {0, 270}, {720, 140}), kYes, "同意",
         58.0f, kWhite, [overlay] { overlay->consentAnswered(true); });
    pill(scene, "AdConsentNoButton", card, at({0.5f, 0.0f}, {0, 110}, {720, 120}), kNo, "不同意",
         50.0f, kDialogBody, [overlay] { overlay->consentAnswered(false); });
    dialog->setActive(false);
}

// The simulated host's rewarded video for the second chance: the same kind of stand-in as the
// advertising SDK's, in the game's green of the second-chance button, with the seconds to the
// reward.
void buildHostVideo(eng::Scene& scene, eng::GameObject* canvas, SimulatedHostOverlay* overlay) {
    constexpr eng::Color kHostCard{0.12f, 0.6f, 0.42f, 1.0f};
    constexpr eng::Color kHostGlow{0.5f, 1.0f, 0.75f, 0.45f};
    eng::GameObject* panel =
        ui_builder::image(scene, "HostVideoPanel", canvas, fill(), kVideoBackdrop)->gameObject();
    overlay->videoPanel = panel;
    eng::GameObject* c = rounded(scene, "HostVideoCard", panel,
                                 at({0.5f, 0.5f}, {0, 130}, {960, 1260}), kHostCard, 64.0f, true)
                             ->gameObject();
    overlay->spinner = rounded(scene, "HostVideoShine", c, at({0.5f, 0.5f}, {0, 170}, {1100, 1100}),
                               kHostGlow, 0.0f, false, kShineSprite)
                           ->gameObject();
    // A plain square of 360 with a radius of 180 gives the white disc; the heart is a text
    // character laid over the same rectangle.
    rounded(scene, "HostVideoHeart", c, at({0.5f, 0.5f}, {0, 170}, {360, 360}),
            {1.0f, 1.0f, 1.0f, 0.95f}, 180.0f);
    ui_builder::text(scene, "HostVideoHeartText", c, at({0.5f, 0.5f}, {0, 170}, {360, 360}), "♥",
                     220.0f, {0.95f, 0.3f, 0.4f, 1.0f});
    ui_builder::text(scene, "HostVideoTitle", c, at({0.5f, 0.5f}, {0, -170}, {880, 110}),
                     "看完视频即可复活", 80.0f, kWhite);
    ui_builder::text(scene, "HostVideoSubtitle", c, at({0.5f, 0.5f}, {0, -280}, {880, 70}),
                     "模拟激励视频 · 宿主应用播放", 44.0f, {0.9f, 1.0f, 0.95f, 1.0f});
    eng::Image* badge =
        rounded(scene, "HostVideoBadge", c, at({0.0f, 1.0f}, {100, -64}, {130, 64}), kBadge, 32.0f);
    ui_builder::text(scene, "HostVideoBadgeText", badge->gameObject(), fill(), "广告", 38.0f,
                     kWhite);
    rounded(scene, "HostVideoProgressTrack", c, at({0.5f, 0.0f}, {0, 60}, {840, 16}), kTrack, 8.0f);
    eng::Image* fillImg = rounded(scene, "HostVideoProgressFill", c,
                                  at({0.5f, 0.0f}, {0, 60}, {840, 16}), kGold, 8.0f);
    fillImg->fillMethod = eng::Image::FillMethod::Horizontal;
    fillImg->fillAmount = 0.0f;
    overlay->progressFill = fillImg;
    // Unlike the SDK's video, this one has no button at all, neither on the card nor in place of
    // the ring, so the viewer cannot close it from here. The overlay gets only the countdown's
    // text, not the ring.
    eng::Image* ring = rounded(scene, "HostVideoCountdown", panel,
                               at({1.0f, 1.0f}, {-110, -110}, {130, 130}), kBadge, 65.0f);
    overlay->countdownText = ui_builder::text(scene, "HostVideoCountdownText", ring->gameObject(),
                                              fill(), "3", 60.0f, kWhite);
    ui_builder::text(scene, "HostVideoCountdownCaption", ring->gameObject(),
                     at({0.5f, 0.0f}, {-300, 65}, {460, 60}), "秒后复活", 40.0f,
                     {0.9f, 0.92f, 0.98f, 1.0f})
        ->align = eng::Text::Align::Right;
    panel->setActive(false);
}

}  // namespace

Ads build(eng::Scene& scene, eng::GameObject* canvas, eng::GameObject* managers,
          const std::string& rewardedAdUnit) {
    Ads out;
    auto* manager =
        scene.createObject("AdManager", managers)->addComponent<AdManager>(rewardedAdUnit);
    // The comparison tells whether the new component became the registered instance, so it relies
    // on that being settled by the time addComponent returns. The SDK is initialised below in
    // either case.
    if (AdManager::instance == manager)
        out.adManager = manager;
    // The game's own steps never start the SDK; the scene does, once its manager exists.
    AdSdk::current().initializeSdk(rewardedAdUnit);

    eng::GameObject* root = ui_builder::element(scene, "AdOverlay", canvas, fill());
    // The component must exist before the two builders run, as they write into its fields and
    // their listeners capture it.
    out.overlay = root->addComponent<SimulatedAdOverlay>();
    buildVideo(scene, root, out.overlay);
    buildConsentDialog(scene, root, out.overlay);
    // A second root made after the SDK's, so the host's video lies above the SDK's screens. Its
    // overlay is not part of the returned struct.
    eng::GameObject* hostRoot = ui_builder::element(scene, "HostVideoOverlay", canvas, fill());
    buildHostVideo(scene, hostRoot, hostRoot->addComponent<SimulatedHostOverlay>());
    return out;
}

}  // namespace ads_builder
