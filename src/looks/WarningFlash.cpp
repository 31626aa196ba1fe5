/*
 * Marks one slot by swapping in a private copy of its material, then runs a sequence that
 * recolours the copy and tweens the slot's scale. flash() saves the material and scale that
 * restore() later puts back. awake() has to run before the first flash(), which writes into the
 * material made there.
 */
#include "looks/WarningFlash.h"

#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

namespace {
constexpr const char* kBlinkName = "warningBlink";
// The obstacle shader's colour, when the material has one, else its main colour.
const eng::PropertyId kColor("_Color");
}  // namespace

void WarningFlash::awake() {
    marking_ = std::make_shared<eng::Material>();
}

void WarningFlash::onDestroy() {
    target_ = nullptr;
    renderer_ = nullptr;
}

void WarningFlash::flash(eng::GameObject* target) {
    // Runs before anything is saved: flashing the marked slot again would otherwise record the
    // marking material and a swollen scale as the originals.
    restore();
    auto* r = target ? target->getComponent<eng::MeshRenderer>() : nullptr;
    if (!r || !r->material)
        return;
    target_ = target;
    renderer_ = r;
    original_ = r->material;
    *marking_ = *original_;
    marking_->name = original_->name + "_warning";
    r->material = marking_;
    scale_ = target->localScale();
    paint(kWarning);
    scene().scheduler().startSequence(this, kBlinkName, blink());
}

void WarningFlash::paint(const eng::Color& c) {
    marking_->color = c;
    if (marking_->colors.get(kColor))
        marking_->colors[kColor] = c;
}

eng::Sequence WarningFlash::blink() {
    eng::TweenManager& tweens = scene().tweens();
    tweens.scale(target_, scale_ * kSwell, kBlinkSeconds);
    for (int i = 0; i < kBlinks; ++i) {
        paint(kWarning);
        co_await eng::seconds(kBlinkSeconds);
        paint(kBlink);
        // One round takes 0.14 + 0.084 = 0.224 s, so three take about 0.67 s before the size eases
        // back.
        co_await eng::seconds(kBlinkSeconds * 0.6f);
    }
    paint(kWarning);
    tweens.scale(target_, scale_, kBlinkSeconds);
}

void WarningFlash::restore() {
    scene().scheduler().stopSequence(this, kBlinkName);
    if (!target_)
        return;
    // Killed first, as a scale tween still running would overwrite the size set next.
    scene().tweens().kill(target_);
    target_->setLocalScale(scale_);
    // A level load may have given the slot another material meanwhile: that one stays.
    if (renderer_ && renderer_->material == marking_)
        renderer_->material = original_;
    target_ = nullptr;
    renderer_ = nullptr;
    original_.reset();
}
