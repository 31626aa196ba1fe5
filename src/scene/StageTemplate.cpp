#include "scene/StageTemplate.h"

#include "rings/BlockController.h"
#include "rings/Blocks.h"

namespace {

Blocks* ring(eng::Scene& scene, const char* name, eng::GameObject* parent) {
    eng::GameObject* o = scene.createObject(name, parent);
    return o->addComponent<Blocks>();
}

}  // namespace

eng::Template makeStageTemplate() {
    return [](eng::Scene& scene) {
        eng::GameObject* root = scene.createObject("BlockController");
        auto* bc = root->addComponent<BlockController>();
        bc->innerCircle = ring(scene, "innerCircle_slice_mesh_normal", root);
        bc->outerCircle = ring(scene, "outerCircleType1", root);
        bc->bonusCircle = ring(scene, "bonusCircle", root);
        for (Blocks* b : {bc->innerCircle, bc->outerCircle, bc->bonusCircle})
            b->blockController = bc;
        bc->halka = scene.createObject("halka", root);
        scene.createObject("p1", root);
        bc->explosionPosition = scene.createObject("explosionPosition", root);
        bc->explosionPosition->setLocalPosition({0.0f, 0.0f, -0.5f});
        return root;
    };
}

eng::Template makeGoldTemplate() {
    return [](eng::Scene& scene) { return scene.createObject("gold"); };
}
