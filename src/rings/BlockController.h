#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/Scene.h"

class Blocks;
class TimeFillForOuterObstacles;

// A stage: the glass inner ring, the obstacle ring and the bonus ring, with the ring frame
// `halka` and the picture plane `p1`. One stage object is reused from level to level: setInfo
// prepares it for its place in a level, startFanningInnerCircle makes it the one being played.
class BlockController : public eng::Component {
  public:
    eng::GameObject* halka = nullptr;
    Blocks* innerCircle = nullptr;
    Blocks* tempInnerCircleSkin = nullptr;
    int tempInnerCircleSkinIndex = -2;
    Blocks* innerCircle_slice_mesh_normal = nullptr;
    Blocks* innerCircle_slice_mesh_map = nullptr;
    std::vector<eng::Template> blockSkinsPrefabs;
    Blocks* outerCircle = nullptr;
    Blocks* outerCircleType1 = nullptr;
    // The fill of each slot of outerCircleType1 in child order, recorded by whoever builds the
    // ring: a level load resets them all, and finding a component by type tests each one a
    // slot holds. Left empty (or out of step with the slots), they are looked up.
    std::vector<TimeFillForOuterObstacles*> outerFills;
    Blocks* bonusCircle = nullptr;
    eng::MeshRenderer* p1 = nullptr;
    eng::MaterialPtr mapLevelMaterial;
    eng::MaterialPtr mapLevelImitatorMaterial;
    eng::GameObject* explosionPosition = nullptr;
    int currentStation = 0;

    void setInfo(int currentStation);
    void startFanningInnerCircle();
    void insertGolds(const eng::Template& goldGo);
    void refreshMaterials();
    eng::MaterialPtr getCurrentMaterial() const;

    // Skin index of a level: 0 is the default ring, k > 0 is blockSkinsPrefabs[k - 1].
    int skinIndexFor(int level) const;

  private:
    void arrangeBlocks();
    void arrangeBonus();
    void arrangeNormal();
    Blocks* chooseInnerRing(int skinIndex, Blocks* defaultRing, bool remember);
    // A skin ring going out of use is hidden and kept, one per template, for the next level
    // of its skin: a level load in play makes no new objects once each skin has been shown.
    void putAwaySkin(Blocks* ring);
    Blocks* takeKeptSkin(int skinIndex);
    static void resetBrokenPieces(eng::GameObject* holder);
    static void setMaterial(eng::GameObject* object, const eng::MaterialPtr& material);

    int innerSkinIndex_ = 0;          // the skin innerCircle was made from, when it is one
    std::vector<Blocks*> keptSkins_;  // by skin index - 1, hidden
};
