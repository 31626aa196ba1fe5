#pragma once

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Scheduler.h"

namespace eng {
class GameObject;
class MeshRenderer;
}  // namespace eng

// Marks the obstacle that ended an attempt: it blinks between a hot warning colour and white
// with a small swell, then stays in the warning colour until play goes on (restore()) or the
// level puts its own materials back. Only the struck slot changes: it draws with a copy of its
// material while marked, so the other slots keep their shared one.
class WarningFlash : public eng::Component {
  public:
    static inline const eng::Color kWarning{1.0f, 0.08f, 0.06f, 1.0f};
    static inline const eng::Color kBlink{1.0f, 0.96f, 0.8f, 1.0f};
    static constexpr int kBlinks = 3;
    static constexpr float kBlinkSeconds = 0.14f;  // each half: warning, then white
    static constexpr float kSwell = 1.18f;

    // Marks `target` (an obstacle slot with a renderer); a slot marked before is restored.
    void flash(eng::GameObject* target);
    // Puts the marked slot's own material and size back; nothing when none is marked.
    void restore();
    eng::GameObject* marked() const { return target_; }

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    eng::Sequence blink();
    void paint(const eng::Color& c);

    eng::GameObject* target_ = nullptr;
    eng::MeshRenderer* renderer_ = nullptr;
    eng::MaterialPtr original_;
    eng::MaterialPtr marking_;  // made once, refilled from the slot's material at each flash
    eng::Vec3 scale_{1.0f};
};
