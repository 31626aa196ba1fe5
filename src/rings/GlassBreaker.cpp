/*
 * Shows one of two shard sets at a struck ring, in a material chosen by the kind of level being
 * played, and sets off sound and vibration where their managers exist. startBreaking() records
 * where both sets sit before showing one, and reset() puts them back there and hides them. Calling
 * reset() before the first burst would move the sets to whatever the position fields hold.
 */
#include "rings/GlassBreaker.h"

#include "core/GameManager.h"
#include "engine/MeshRenderer.h"
#include "engine/Random.h"
#include "looks/ColorManager.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "settings/SoundManager.h"
#include "settings/VibrationManager.h"

void GlassBreaker::startBreaking(Blocks* blocks, Ball* /*ball*/) {
    if (!blocks)
        return;
    const eng::Vec3 ringPos = blocks->gameObject()->position();
    const BlockController* stage = blocks->blockController;
    // Depth comes from the stage's explosion marker if there is one, otherwise from the ring
    // itself; x and y are the ring's. A marker at z 2.0 puts the burst at 2.5.
    const float burstZ =
        stage && stage->explosionPosition ? stage->explosionPosition->position().z : ringPos.z;
    gameObject()->setPosition({ringPos.x, ringPos.y, (burstZ + 0.4f) + 0.1f});
    gameObject()->setLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Recorded anew on each burst, so a set moved since the last one must go through reset()
    // first, or its moved place becomes the new start.
    if (part1)
        initialPos1 = part1->localPosition();
    if (part2)
        initialPos2 = part2->localPosition();

    const eng::MaterialPtr material = shardMaterial(*blocks);

    if (part1)
        part1->setActive(false);
    if (part2)
        part2->setActive(false);
    // A draw of 2 shows part2, anything else part1. If the chosen set is null no shards appear,
    // yet sound and vibration still follow.
    showSet(eng::Random::range(1, 3) == 2 ? part2 : part1, material);

    if (SoundManager::instance)
        SoundManager::instance->playSound();
    if (VibrationManager::instance)
        VibrationManager::instance->doVibrate();
}

// Bonus mode is tested before map mode, and both read the current stage, not `blocks`. Elsewhere
// the parity of the ring's remaining life decides: 3 takes the Ic2 material, 2 the Ic one. A
// missing link on the way gives null, which showSet() accepts.
eng::MaterialPtr GlassBreaker::shardMaterial(const Blocks& blocks) const {
    GameManager* gm = GameManager::instance;
    if (gm && gm->isInBonusMode()) {
        const BlockController* current = gm->getCurrentBlockController();
        const Blocks* bonus = current ? current->bonusCircle : nullptr;
        eng::GameObject* first = bonus && bonus->gameObject()->childCount() > 0
                                     ? bonus->gameObject()->child(0)
                                     : nullptr;
        const eng::MeshRenderer* r = first ? first->getComponent<eng::MeshRenderer>() : nullptr;
        return r ? r->material : nullptr;
    }
    if (gm && gm->isInMapMode()) {
        const BlockController* current = gm->getCurrentBlockController();
        return current ? current->mapLevelMaterial : nullptr;
    }
    ColorManager* colors = ColorManager::instance;
    if (!colors)
        return nullptr;
    // The count before this hit is taken off.
    return blocks.remainingLife % 2 != 0 ? colors->getIc2Material() : colors->getIcMaterial();
}

void GlassBreaker::showSet(eng::GameObject* set, const eng::MaterialPtr& material) {
    if (!set)
        return;
    for (eng::GameObject* shard : set->children()) {
        shard->setActive(true);
        // Without a material for this level the shards keep the look they had.
        if (auto* r = shard->getComponent<eng::MeshRenderer>(); r && material)
            r->material = material;
    }
    set->setActive(true);
}

void GlassBreaker::reset() {
    if (part1)
        part1->setLocalPosition(initialPos1);
    if (part2)
        part2->setLocalPosition(initialPos2);
    for (eng::GameObject* set : {part1, part2}) {
        if (!set)
            continue;
        for (eng::GameObject* shard : set->children())
            shard->setActive(true);
    }
    if (part1)
        part1->setActive(false);
    if (part2)
        part2->setActive(false);
}
