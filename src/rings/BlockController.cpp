/*
 * Prepares one stage for play: it picks the inner ring's skin, switches ring parts on or off from
 * the level's records, colours them and starts the intro. setInfo comes first, as it fixes the
 * station number and the inner ring; startFanningInnerCircle then arranges the bonus or the normal
 * stage and fans out the matching ring. Blocks works from the counts and records set here, so the
 * arrangement must be done before the intro and the hits. Skin rings move between innerCircle, the
 * remembered tempInnerCircleSkin and the hidden keptSkins_, with innerSkinIndex_ telling which
 * slot the current one belongs to.
 */
#include "rings/BlockController.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "looks/ColorManager.h"
#include "rings/Blocks.h"
#include "rings/TimeFillForOuterObstacles.h"
#include "tuning/SettingsManager.h"

namespace {

// In degrees per second, so a steady turn of the bonus ring takes 3.6 seconds.
constexpr float kBonusSpeed = 100.0f;
constexpr float kOpenObstacleTurn = 15.0f;
const eng::Vec3 kInnerRingEuler{180.0f, 0.0f, -90.0f};
const eng::Vec3 kBonusRingEuler{0.0f, 0.0f, -90.0f};

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Null without a ColorManager; setMaterial then leaves the object's material alone.
eng::MaterialPtr disMaterial() {
    return ColorManager::instance ? ColorManager::instance->getDisMaterial() : nullptr;
}
eng::MaterialPtr icMaterial() {
    return ColorManager::instance ? ColorManager::instance->getIcMaterial() : nullptr;
}
eng::MaterialPtr ic2Material() {
    return ColorManager::instance ? ColorManager::instance->getIc2Material() : nullptr;
}

void setActive(Blocks* ring, bool active) {
    if (ring)
        ring->gameObject()->setActive(active);
}

}  // namespace

// A level without its colours yet (none handed out) keeps what the objects were drawn with.
void BlockController::setMaterial(eng::GameObject* object, const eng::MaterialPtr& material) {
    if (!object || !material)
        return;
    if (auto* r = object->getComponent<eng::MeshRenderer>())
        r->material = material;
}

void BlockController::resetBrokenPieces(eng::GameObject* holder) {
    for (eng::GameObject* group : holder->children()) {
        group->setActive(true);
        for (eng::GameObject* piece : group->children())
            piece->setActive(false);
    }
}

// The skin changes every ten levels and wraps round. With three templates there are four kinds:
// level 25 gives 2, which is blockSkinsPrefabs[1], and level 40 gives 0, the default ring.
int BlockController::skinIndexFor(int level) const {
    const int kinds = static_cast<int>(blockSkinsPrefabs.size()) + 1;
    const int s = (level / 10) % kinds;
    // The remainder of a negative level is negative; adding kinds brings it back into range, so -1
    // of 4 becomes 3.
    return s < 0 ? s + kinds : s;
}

// Tries the cheapest source first: the default ring for skin 0, then the remembered ring, then a
// kept one, and only then a new object. The remembered ring can be used unchecked because setInfo
// drops it whenever the skin index differs.
Blocks* BlockController::chooseInnerRing(int s, Blocks* defaultRing, bool remember) {
    Blocks* chosen = nullptr;
    if (s == 0) {
        chosen = defaultRing;
    } else if (tempInnerCircleSkin) {
        chosen = tempInnerCircleSkin;
    } else if (Blocks* kept = takeKeptSkin(s)) {
        chosen = kept;
        kept->gameObject()->setActive(true);
        kept->gameObject()->setLocalEulerAngles(kInnerRingEuler);
    } else {
        // Room to keep it later, made with it.
        if (keptSkins_.size() < blockSkinsPrefabs.size())
            keptSkins_.resize(blockSkinsPrefabs.size(), nullptr);
        eng::GameObject* go =
            scene().instantiate(blockSkinsPrefabs[static_cast<std::size_t>(s - 1)], gameObject());
        chosen = go ? go->getComponent<Blocks>() : nullptr;
        if (chosen) {
            go->setLocalEulerAngles(kInnerRingEuler);
        } else {
            eng::Log::error("inner ring skin template " + std::to_string(s - 1) +
                            " has no Blocks; the default ring is used");
            if (go)
                scene().destroy(go);
            // With remember set, the default ring is stored under this skin index too, so the
            // failing template is not tried again while that index stays remembered.
            chosen = defaultRing;
        }
    }
    innerCircle = chosen;
    innerSkinIndex_ = s;
    if (remember) {
        tempInnerCircleSkin = chosen;
        tempInnerCircleSkinIndex = s;
    }
    return chosen;
}

void BlockController::putAwaySkin(Blocks* ring) {
    const auto slot = static_cast<std::size_t>(innerSkinIndex_ - 1);
    // Tested before slot is used: for index 0 the subtraction gives -1, which turns into a huge
    // unsigned value.
    if (innerSkinIndex_ < 1 || innerSkinIndex_ > static_cast<int>(blockSkinsPrefabs.size())) {
        scene().destroy(ring->gameObject());
        return;
    }
    // One kept per skin; a second one of the same skin goes.
    if (slot >= keptSkins_.size() || (keptSkins_[slot] && keptSkins_[slot] != ring)) {
        scene().destroy(ring->gameObject());
        return;
    }
    ring->gameObject()->setActive(false);
    keptSkins_[slot] = ring;
}

// Empties the slot as it hands the ring over, so a ring is either in use or kept, and putAwaySkin
// finds its slot free later.
Blocks* BlockController::takeKeptSkin(int skinIndex) {
    const auto slot = static_cast<std::size_t>(skinIndex - 1);
    if (skinIndex < 1 || slot >= keptSkins_.size())
        return nullptr;
    Blocks* kept = keptSkins_[slot];
    keptSkins_[slot] = nullptr;
    return kept;
}

void BlockController::setInfo(int station) {
    currentStation = station;
    setMaterial(halka, disMaterial());
    GameManager* gm = GameManager::instance;
    const bool isMap = gm && gm->isInMapMode();
    const bool isBonus = gm && gm->isInBonusMode();

    // An intro still running from an earlier level must not show parts or set the state later.
    for (Blocks* ring :
         {innerCircle, innerCircle_slice_mesh_normal, innerCircle_slice_mesh_map, bonusCircle}) {
        if (ring)
            ring->stopFanning();
    }
    if (innerCircle)
        innerCircle->canRotate = false;
    outerCircle = outerCircleType1;
    setActive(innerCircle_slice_mesh_normal, false);
    setActive(innerCircle_slice_mesh_map, false);

    // Without a GameManager level 1 is assumed, which gives skin 0.
    const int s = skinIndexFor(gm ? gm->LEVEL() : 1);
    // Only rings made from a template may be put away, since putAwaySkin can destroy them; the
    // stage's own two rings must survive.
    const bool isSkin = innerCircle && innerCircle != innerCircle_slice_mesh_normal &&
                        innerCircle != innerCircle_slice_mesh_map;
    if (s != tempInnerCircleSkinIndex) {
        tempInnerCircleSkin = nullptr;
        if (isSkin) {
            // This must come before chooseInnerRing, which overwrites innerSkinIndex_, the index
            // that tells putAwaySkin where the old ring belongs.
            putAwaySkin(innerCircle);
            innerCircle = nullptr;
        }
    } else if (isSkin && innerCircle != tempInnerCircleSkin) {
        // A skin made for a map level is not remembered; left alone it would stay on show
        // beside the ring chosen now.
        putAwaySkin(innerCircle);
        innerCircle = nullptr;
    }

    Blocks* ring = isMap ? chooseInnerRing(s, innerCircle_slice_mesh_map, false)
                         : chooseInnerRing(s, innerCircle_slice_mesh_normal, true);
    if (ring)
        ring->SetTransformPositionAndScaleAfterInstantiate(isMap, this);

    // Stations after the first stay out of sight until startFanningInnerCircle shows them; a bonus
    // ring is switched on again below.
    if (currentStation > 1) {
        setActive(innerCircle, false);
        setActive(outerCircle, false);
        setActive(bonusCircle, false);
    }
    // The picture belongs to bonus levels; on other stages it would read as a prize on offer.
    if (p1)
        p1->gameObject()->setActive(isBonus);
    if (isBonus) {
        // No skin index is negative, so the next setInfo sees a change, forgets the remembered
        // ring and puts a skin ring away.
        tempInnerCircleSkinIndex = -2;
        if (p1 && p1->material && ColorManager::instance)
            p1->material->texture = ColorManager::instance->getTextureOfBonusLevel();
        // Its intro follows (startFanningInnerCircle), which starts from no part shown.
        if (bonusCircle)
            bonusCircle->hidePartsForIntro();
        setActive(bonusCircle, true);
        return;
    }
    setActive(bonusCircle, false);
    if (!isMap)
        return;

    const std::string picture =
        ColorManager::instance ? ColorManager::instance->getTextureOfMapLevel() : std::string();
    if (mapLevelMaterial)
        mapLevelMaterial->setTexture("_FillTex", picture);
    if (mapLevelImitatorMaterial)
        mapLevelImitatorMaterial->texture = picture;
    // arrangeNormal leaves the part materials alone on map levels, so the picture set here stays
    // through the arrangement.
    if (innerCircle) {
        for (eng::GameObject* child : innerCircle->gameObject()->children())
            setMaterial(child, mapLevelMaterial);
    }
}

void BlockController::arrangeBlocks() {
    if (halka)
        halka->setActive(true);
    if (outerCircle) {
        const auto& slots = outerCircle->gameObject()->children();
        // The recorded fills belong to outerCircleType1 alone and are used only with exactly one
        // entry per slot; a null entry is skipped.
        if (outerCircle == outerCircleType1 && outerFills.size() == slots.size()) {
            for (TimeFillForOuterObstacles* fill : outerFills) {
                if (fill)
                    fill->Reset();
            }
        } else {
            for (eng::GameObject* slot : slots) {
                if (auto* fill = slot->getComponent<TimeFillForOuterObstacles>())
                    fill->Reset();
            }
        }
    }
    GameManager* gm = GameManager::instance;
    if (gm && gm->isInBonusMode())
        arrangeBonus();
    else
        arrangeNormal();
}

void BlockController::arrangeBonus() {
    GameManager* gm = GameManager::instance;
    const BonusStageInfo* info = gm ? gm->getBonusStageInfo() : nullptr;
    // Tested before anything is switched, so a failed arrangement leaves the rings as they were.
    if (!bonusCircle || !info) {
        eng::Log::error("bonus stage cannot be arranged: no bonus ring or no bonus record");
        return;
    }
    if (halka)
        halka->setActive(false);
    setActive(outerCircle, false);
    if (innerCircle) {
        innerCircle->gameObject()->setActive(false);
        // With no life and no parts, hitInnerPart ignores hits on the inner ring during a bonus
        // stage.
        innerCircle->remainingLife = 0;
        innerCircle->partCount = 0;
    }

    eng::GameObject* ring = bonusCircle->gameObject();
    const int n = std::min(ring->childCount(), Blocks::kExaminedChildren);
    // Each part is switched once, to what it shows: switched off and on again, a part would
    // disable and enable all it holds for nothing. The parts themselves stay off: the intro
    // that follows (startFanningInnerCircle) shows them one by one.
    for (int i = 0; i < ring->childCount(); ++i) {
        eng::GameObject* child = ring->child(i);
        child->setActive(i < n && Blocks::isBrokenPartsHolder(child));
    }
    bonusCircle->remainingLife = 0;
    bonusCircle->partCount = 0;
    // This also drops the normal stage record; from here on the ring's hits are handled as bonus
    // hits.
    bonusCircle->setBonusStageInfo(*info);
    for (int i = 0; i < n; ++i) {
        eng::GameObject* child = ring->child(i);
        if (Blocks::isBrokenPartsHolder(child)) {
            resetBrokenPieces(child);
            continue;
        }
        ++bonusCircle->remainingLife;
        ++bonusCircle->partCount;
        // The indexes refer to ring children, holder included. With diamondIndexes {0, 3},
        // children 0 and 3 show their first child, and hitBonusPart ends the level once two
        // diamonds are counted, or earlier if no parts remain.
        if (child->childCount() > 0)
            child->child(0)->setActive(contains(info->diamondIndexes, i));
    }
    if (outerCircle) {
        for (eng::GameObject* slot : outerCircle->gameObject()->children())
            slot->setActive(false);
    }
    ring->setLocalEulerAngles(kBonusRingEuler);
    setMaterial(halka, disMaterial());
    // The direction must be set before StartRotation, which takes the sign of the speed from it:
    // +100 or -100.
    bonusCircle->isCw = eng::Random::range(0, 2) == 0;
    bonusCircle->StartRotation(kBonusSpeed, info->movementType, 0.0f);
    // StartRotation has just allowed turning; the ring is held still until the last part of its
    // intro allows it again.
    bonusCircle->canRotate = false;
}

void BlockController::arrangeNormal() {
    GameManager* gm = GameManager::instance;
    const LevelInfo* level = gm ? gm->getCurrentLevelInfo() : nullptr;
    // Stations count from 1, so station 3 reads stages[2] and a level of five stages accepts 1 to
    // 5.
    if (!level || currentStation < 1 || currentStation > static_cast<int>(level->stages.size()) ||
        !innerCircle || !outerCircleType1) {
        eng::Log::error("stage " + std::to_string(currentStation) +
                        " cannot be arranged: no such stage in the level");
        return;
    }
    const StageInfoPtr r = level->stages[static_cast<std::size_t>(currentStation - 1)];
    if (!r) {
        eng::Log::error("stage " + std::to_string(currentStation) + " has no record");
        return;
    }
    // gm cannot be null here, because level was read through it and has been checked.
    const bool isMap = gm->isInMapMode();

    // The obstacle ring is off while its slots are set; StartRotation at the end switches it on
    // again.
    outerCircleType1->gameObject()->setActive(false);
    outerCircle = outerCircleType1;
    innerCircle->remainingLife = 0;
    innerCircle->partCount = 0;
    // The intro and the hits look up closed parts in this record, so it must be in place before
    // startFanning runs.
    innerCircle->setStangeInfo(r);
    outerCircle->setStangeInfo(r);

    eng::GameObject* inner = innerCircle->gameObject();
    const int n = std::min(inner->childCount(), Blocks::kExaminedChildren);
    for (int i = 0; i < n; ++i) {
        eng::GameObject* child = inner->child(i);
        const bool closed = contains(r->innerCircle_blockToBeClosedIndexes, i);
        // openPartIndexes makes the same exact name test for normal stages. If the two differed,
        // partCount would no longer match the open parts that hitInnerPart compares it with.
        if (child->name() == "brokenParts") {
            child->setActive(true);
            resetBrokenPieces(child);
            continue;
        }
        // Off until the intro that follows (startFanningInnerCircle) shows the open ones.
        child->setActive(false);
        // Closed parts do not count as life: with ten parts and two of them closed, eight hits
        // complete the stage.
        if (!closed) {
            ++innerCircle->remainingLife;
            ++innerCircle->partCount;
        }
        if (!isMap)
            setMaterial(child, i % 2 == 0 ? icMaterial() : ic2Material());
    }

    eng::GameObject* outer = outerCircle->gameObject();
    int opened = 0;
    for (int j = 0; j < outer->childCount(); ++j) {
        eng::GameObject* slot = outer->child(j);
        slot->setActive(false);
        if (contains(r->outerCircle_blockToBeOpenedIndexes, j)) {
            setMaterial(slot, disMaterial());
            slot->setActive(true);
            ++opened;
        }
    }

    inner->setLocalEulerAngles(kInnerRingEuler);
    setMaterial(halka, disMaterial());
    // Even stations run clockwise, odd ones counter-clockwise. The direction decides the order in
    // which hitInnerPart breaks the parts.
    innerCircle->isCw = currentStation % 2 == 0;
    innerCircle->canRotate = false;
    outerCircle->isCw = r->outerCircleSpeed > 0.0f;
    // An outer speed of 0 borrows the inner speed. StartRotation uses only its size and takes the
    // sign from isCw: outer -80 gives -80, while outer 0 with inner 50 gives -50.
    const float speed = r->outerCircleSpeed == 0.0f ? r->innerCircleSpeed : r->outerCircleSpeed;
    // The extra turn shows only with a movement pattern, as StartRotation sets no angle for the
    // other types.
    outerCircle->StartRotation(speed, r->outerCircleMovementType,
                               opened > 0 ? kOpenObstacleTurn : 0.0f);
}

// The order matters: the arrangement supplies the records and counts the intro reads, the tuning
// switches then hide what is not wanted, and the bonus branch comes after them so that it has the
// last word on halka.
void BlockController::startFanningInnerCircle() {
    arrangeBlocks();
    setActive(innerCircle, true);
    setActive(outerCircle, true);
    SettingsManager* tuning = SettingsManager::instance;
    if (tuning) {
        if (!tuning->shouldDisplayObstacles())
            setActive(outerCircle, false);
        if (halka)
            halka->setActive(tuning->toggleForDisplayHalka.isOn);
    }
    GameManager* gm = GameManager::instance;
    if (gm && gm->isInBonusMode()) {
        if (halka)
            halka->setActive(false);
        setActive(innerCircle, false);
        // An intro left running on the ring not in play could still show parts or change the game
        // state when it ends.
        if (innerCircle)
            innerCircle->stopFanning();
        if (bonusCircle)
            bonusCircle->startFanning();
    } else {
        setActive(bonusCircle, false);
        if (bonusCircle)
            bonusCircle->stopFanning();
        if (innerCircle)
            innerCircle->startFanning();
    }
    if (tuning && !tuning->toggleForDisplayWholeCyclinder.isOn)
        gameObject()->setActive(false);
}

void BlockController::insertGolds(const eng::Template& goldGo) {
    if (!bonusCircle || !goldGo)
        return;
    eng::GameObject* ring = bonusCircle->gameObject();
    // Every examined part must exist before any gold is made, so a short ring gets none at all.
    if (ring->childCount() < Blocks::kExaminedChildren)
        return;
    for (int i = 0; i < Blocks::kExaminedChildren; ++i) {
        eng::GameObject* part = ring->child(i);
        eng::GameObject* gold = scene().instantiate(goldGo);
        if (!gold)
            continue;
        // Each part is ten degrees further round than the one before, so part 9 gets -90.
        gold->setEulerAngles({0.0f, 0.0f, -10.0f * static_cast<float>(i)});
        // The gold sits where its part is, wherever the stage object stands.
        gold->setPosition(part->position());
        // On a part that had no children the gold becomes child 0, the one arrangeBonus shows or
        // hides and hitBonusPart passes to the coin animation.
        gold->setParent(part, true);
        gold->setActive(true);
    }
}

// Recolours a stage already arranged without touching counts or visibility. The parity of the
// child index picks the material as in arrangeNormal, so the stripes keep their places.
void BlockController::refreshMaterials() {
    if (innerCircle) {
        eng::GameObject* inner = innerCircle->gameObject();
        for (int i = 0; i < inner->childCount(); ++i) {
            eng::GameObject* child = inner->child(i);
            if (!Blocks::isBrokenPartsHolder(child))
                setMaterial(child, i % 2 == 0 ? icMaterial() : ic2Material());
        }
    }
    if (outerCircle) {
        for (eng::GameObject* slot : outerCircle->gameObject()->children())
            setMaterial(slot, disMaterial());
    }
    setMaterial(halka, disMaterial());
}

// Reads the ring of the stage being played, which need not be this one. The result follows the
// last child's index: 11 children end at index 10, even, giving the ic material; 12 end at 11,
// giving ic2, which is also the answer when there is no ring.
eng::MaterialPtr BlockController::getCurrentMaterial() const {
    GameManager* gm = GameManager::instance;
    BlockController* current = gm ? gm->getCurrentBlockController() : nullptr;
    const bool odd = current && current->innerCircle &&
                     current->innerCircle->gameObject()->childCount() % 2 == 1;
    return odd ? icMaterial() : ic2Material();
}
