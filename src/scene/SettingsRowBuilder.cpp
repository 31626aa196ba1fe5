/*
 * Assembles the settings feature in two halves: the sound and vibration managers as objects under
 * `managers`, then a row of round buttons on the canvas with a SettingsPanel component. Sound gets
 * separate sources for effects and music, and its clip names, before the row is built. The panel
 * is handed the images of the two switches and the sprite names for their on and off states, and
 * the settings button forwards its press to it.
 */
#include "scene/SettingsRowBuilder.h"

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scene/UiBuilder.h"
#include "settings/SettingsPanel.h"
#include "settings/SoundManager.h"
#include "settings/VibrationManager.h"

namespace settings_row_builder {

namespace {

using ui_builder::at;

constexpr eng::Color kButton{1.0f, 1.0f, 1.0f, 1.0f};
constexpr eng::Vec2 kButtonSize{140, 140};

// Returns the image rather than the Button, since the panel keeps images; a caller that needs the
// click fetches the Button from the same object. The radius of 70, half the side of 140, turns the
// square into a circle.
eng::Image* roundButton(eng::Scene& scene, const char* name, eng::GameObject* parent,
                        eng::Vec2 position, const char* sprite) {
    eng::Image* img = ui_builder::image(scene, name, parent,
                                        at({0.5f, 0.5f}, position, kButtonSize), kButton, sprite);
    img->cornerRadius = kButtonSize.x * 0.5f;
    img->gameObject()->addComponent<eng::Button>();
    return img;
}

}  // namespace

SettingsPanel* build(eng::Scene& scene, eng::GameObject* canvas, eng::GameObject* managers) {
    eng::GameObject* soundObject = scene.createObject("SoundManager", managers);
    auto* sound = soundObject->addComponent<SoundManager>();
    sound->source =
        scene.createObject("EffectSource", soundObject)->addComponent<eng::AudioSource>();
    sound->sourceBgm =
        scene.createObject("MusicSource", soundObject)->addComponent<eng::AudioSource>();
    sound->sourceBgm->isMusic = true;
    // The break series climbs in pitch clip by clip (tools/make_sounds.cpp).
    sound->soundClipList = {"glassBreak1", "glassBreak2", "glassBreak3", "glassBreak4",
                            "glassBreak5", "glassBreak6", "glassBreak7", "glassBreak8"};
    using Effect = SoundManager::Effect;
    // The explicit reference return lets the assignments below write into `effectClips` itself;
    // with a plain deduced return they would change a temporary copy and be lost.
    auto clip = [sound](Effect e) -> std::string& {
        return sound->effectClips[static_cast<int>(e)];
    };
    clip(Effect::failure) = "failure";
    clip(Effect::stageCompleted) = "stageCompleted";
    clip(Effect::levelCompleted) = "levelCompleted";
    clip(Effect::coin) = "coin";
    clip(Effect::button) = "button";
    clip(Effect::refusal) = "refusal";
    scene.createObject("VibrationManager", managers)->addComponent<VibrationManager>();

    eng::GameObject* row = ui_builder::element(scene, "SettingsRow", canvas,
                                               at({0.0f, 1.0f}, {120, -120}, {160, 160}));
    auto* panel = row->addComponent<SettingsPanel>();
    eng::Image* settings = roundButton(scene, "SettingsButton", row, {0, 0}, "settings");
    settings->gameObject()->getComponent<eng::Button>()->addListener([panel] {
        panel->SettingsButtonClicked();
        // The host hears the row's new state.
        panel->IsOpenSetting();
    });
    // Steps of 170 down the row leave 30 between buttons 140 high. Both switches start on their
    // "on" sprites.
    panel->soundButton = roundButton(scene, "SoundButton", row, {0, -170}, "sound_on");
    panel->vibrationButton = roundButton(scene, "VibrationButton", row, {0, -340}, "vibration_on");
    panel->soundON = "sound_on";
    panel->soundOFF = "sound_off";
    panel->vibrationON = "vibration_on";
    panel->vibrationOFF = "vibration_off";
    return panel;
}

}  // namespace settings_row_builder
