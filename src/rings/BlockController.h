#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Scene.h"

class Blocks;

// A stage object. For now it is placed and activated by level loading and plays a timed
// stand-in of its fanning intro; the rings' arrangement comes with the play loop.
class BlockController : public eng::Component {
  public:
    static constexpr float kStandInFanningSeconds = 36.0f / 48.0f + 0.45f;

    eng::GameObject* halka = nullptr;
    Blocks* innerCircle = nullptr;
    Blocks* outerCircle = nullptr;
    Blocks* bonusCircle = nullptr;
    eng::GameObject* explosionPosition = nullptr;
    int currentStation = 0;
    eng::MaterialPtr mapLevelMaterial;  // placeholder: built with stage assembly

    void setInfo(int station);
    void startFanningInnerCircle();
    void insertGolds(const eng::Template& goldGo);
    // placeholder: built with stage assembly
    void refreshMaterials() {}

  private:
    void fanningFinished();
};
