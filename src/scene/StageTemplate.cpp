#include "scene/StageTemplate.h"

#include <string>

#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/render/MeshNames.h"
#include "rings/BlockController.h"
#include "rings/Blocks.h"
#include "rings/RingPiece.h"
#include "rings/TimeFillForOuterObstacles.h"

namespace {

constexpr int kParts = 36;
constexpr int kPiecesPerGroup = 2;
constexpr float kBonusPartHeight = 0.78f;
// Radius of the ring frame's tube centre, outside the glass (1.22) and obstacles.
constexpr float kHalkaRadius = 1.4f;
// The stage's medallion until a bonus level puts its own picture there.
constexpr const char* kStagePicture = "stage_badge";

struct PieceLook {
    const char* mesh;
    float innerRadius;
    float outerRadius;
    float arcDegrees;
    float depth;
};

eng::MeshRenderer* addRenderer(eng::GameObject* o, const std::string& mesh,
                               eng::MaterialPtr material) {
    auto* r = o->addComponent<eng::MeshRenderer>();
    r->mesh = mesh;
    r->material = std::move(material);
    return r;
}

void addShape(eng::GameObject* o, const PieceLook& look) {
    auto* shape = o->addComponent<RingPiece>();
    shape->radius = kLineOfFireRadius;
    shape->innerRadius = look.innerRadius;
    shape->outerRadius = look.outerRadius;
    shape->arcDegrees = look.arcDegrees;
    shape->depth = look.depth;
}

// Puts a piece at `degrees` about its ring's axis, centred on the line-of-fire radius, so that
// its Euler z relative to the ring is `degrees`.
void placeOnRing(eng::GameObject* o, float degrees) {
    const eng::Quat q = eng::quatFromEuler({0.0f, 0.0f, degrees});
    o->setLocalRotation(q);
    o->setLocalPosition(q * eng::Vec3(0.0f, kLineOfFireRadius, 0.0f));
}

// The mesh of a ring's pieces of this look; named once a ring, as the name is printed.
std::string sectorMesh(const PieceLook& look) {
    return eng::mesh_names::ringSector(look.arcDegrees, look.innerRadius, look.outerRadius,
                                       look.depth, kLineOfFireRadius);
}

// A piece of `look` whose mesh is `mesh`, sectorMesh(look).
eng::GameObject* addPiece(eng::Scene& scene, eng::GameObject* parent, const std::string& name,
                          float degrees, const PieceLook& look, const std::string& mesh,
                          eng::MaterialPtr material) {
    eng::GameObject* o = scene.createObject(name, parent);
    placeOnRing(o, degrees);
    eng::MeshRenderer* r = addRenderer(o, mesh, std::move(material));
    // A ring's see-through parts lie side by side, hardly ever one behind another: those of
    // one material draw together.
    r->batchAsGroup = true;
    addShape(o, look);
    return o;
}

// The broken-piece groups of a ring: one group per part, laid where the part is, each split
// radially into shards that stay hidden until shown.
void addBrokenParts(eng::Scene& scene, eng::GameObject* ring, float degreesPerPart,
                    const PieceLook& look, const eng::MaterialPtr& material) {
    eng::GameObject* holder = scene.createObject("brokenParts", ring);
    const float band = (look.outerRadius - look.innerRadius) / kPiecesPerGroup;
    for (int i = 0; i < kParts; ++i) {
        eng::GameObject* group = scene.createObject("brokenGroup" + std::to_string(i), holder);
        placeOnRing(group, degreesPerPart * static_cast<float>(i));
        for (int k = 0; k < kPiecesPerGroup; ++k) {
            eng::GameObject* piece = scene.createObject("piece" + std::to_string(k), group);
            const float in = look.innerRadius + band * static_cast<float>(k);
            // The shard mesh is 8 degrees by 0.3 by 0.25 about its own middle: fit it to its
            // band of the part.
            piece->setLocalPosition({0.0f, in + band * 0.5f - kLineOfFireRadius, 0.0f});
            piece->setLocalScale(
                {look.arcDegrees / 8.0f * (in + band * 0.5f), band / 0.3f, look.depth / 0.25f});
            addRenderer(piece, "glassShard", material);
            addShape(piece, {"glassShard", in, in + band, look.arcDegrees, look.depth});
            piece->setActive(false);
        }
    }
}

Blocks* addRingComponent(eng::GameObject* ring, const BlockStartTransformInfo& normal,
                         const BlockStartTransformInfo& map) {
    auto* b = ring->addComponent<Blocks>();
    b->startTransformInfoForNormalLevel = normal;
    b->startTransformInfoForMapLevel = map;
    ring->setLocalPosition(normal.startLocalPos);
    ring->setLocalScale(normal.startLocalScale);
    return b;
}

// An inner ring: 36 glass parts 10 degrees apart (part i at 10 i), then its broken pieces.
// It faces the road turned by (180, 0, -90), as every inner ring is arranged.
Blocks* buildInnerRing(eng::Scene& scene, eng::GameObject* parent, const std::string& name,
                       const PieceLook& look, const std::string& materialName,
                       const BlockStartTransformInfo& normal, const BlockStartTransformInfo& map) {
    eng::GameObject* ring = scene.createObject(name, parent);
    Blocks* b = addRingComponent(ring, normal, map);
    ring->setLocalEulerAngles({180.0f, 0.0f, -90.0f});
    const eng::MaterialPtr glass =
        eng::makeMaterial(materialName, {0.55f, 0.8f, 1.0f, 0.6f}, "glass");
    const std::string mesh = sectorMesh(look);
    for (int i = 0; i < kParts; ++i) {
        addPiece(scene, ring, "part" + std::to_string(i), kPartArcDegrees * static_cast<float>(i),
                 look, mesh, glass);
    }
    addBrokenParts(scene, ring, kPartArcDegrees, look, glass);
    return b;
}

const BlockStartTransformInfo kGlassRingNormal{{0.0f, 0.0f, kGlassRingZ}, {1.0f, 1.0f, 1.0f}};
// Map pictures read better on a slightly deeper slab of glass; the radius stays the same.
const BlockStartTransformInfo kGlassRingMap{{0.0f, 0.0f, kGlassRingZ}, {1.0f, 1.0f, 1.25f}};

constexpr PieceLook kNormalGlass{"innerGlassPart", 0.78f, 1.22f, kPartArcDegrees, 0.3f};
// Map parts keep a hole for the road; their picture repeats across the ring.
constexpr PieceLook kMapGlass{"mapGlassPart", 0.64f, 1.22f, kPartArcDegrees, 0.3f};
// Skins differ in outline: a chunky deep tube, and a wide thin blade of crystal.
constexpr PieceLook kHexGlass{"hexGlassPart", 0.84f, 1.16f, kPartArcDegrees, 0.5f};
constexpr PieceLook kCrystalGlass{"crystalGlassPart", 0.66f, 1.3f, kPartArcDegrees, 0.18f};
constexpr PieceLook kObstacle{"obstacle", 0.7f, 1.32f, kObstacleArcDegrees, 0.24f};
constexpr PieceLook kBonusPart{"bonusPart", 0.78f, 1.22f, kPartArcDegrees, 0.3f};

}  // namespace

std::vector<eng::Template> makeInnerSkinTemplates() {
    auto skin = [](const char* name, PieceLook look, const char* material) -> eng::Template {
        return [name, look, material](eng::Scene& scene) {
            return buildInnerRing(scene, nullptr, name, look, material, kGlassRingNormal,
                                  kGlassRingMap)
                ->gameObject();
        };
    };
    return {skin("innerCircle_skin_hexagon", kHexGlass, "hexGlassMaterial"),
            skin("innerCircle_skin_crystal", kCrystalGlass, "crystalGlassMaterial")};
}

eng::Template makeStageTemplate() {
    return [](eng::Scene& scene) {
        eng::GameObject* root = scene.createObject("BlockController");
        auto* bc = root->addComponent<BlockController>();

        bc->halka = scene.createObject("halka", root);
        // A round tube just outside the glass and the obstacles, framing the stage.
        bc->halka->setLocalPosition({0.0f, 0.0f, kGlassRingZ});
        addRenderer(
            bc->halka,
            eng::mesh_names::ringPart(360.0f, kHalkaRadius - 0.05f, kHalkaRadius + 0.05f, 0.16f),
            eng::makeMaterial("halkaMaterial", {0.95f, 0.35f, 0.45f, 1.0f}, "obstacle"));
        addShape(bc->halka, {"halka", kHalkaRadius - 0.05f, kHalkaRadius + 0.05f, 360.0f, 0.16f});

        bc->mapLevelMaterial =
            eng::makeMaterial("mapLevelMaterial", {1.35f, 1.35f, 1.35f, 1.0f}, "map");
        bc->mapLevelMaterial->setTexture("_FillTex", "");
        // One material plays both roles: the map shader draws its main texture, which the
        // stage makes equal to the map picture it puts in "_FillTex".
        bc->mapLevelImitatorMaterial = bc->mapLevelMaterial;

        bc->innerCircle_slice_mesh_normal =
            buildInnerRing(scene, root, "innerCircle_slice_mesh_normal", kNormalGlass,
                           "innerGlassMaterial", kGlassRingNormal, kGlassRingMap);
        bc->innerCircle_slice_mesh_map =
            buildInnerRing(scene, root, "innerCircle_slice_mesh_map", kMapGlass, "mapGlassMaterial",
                           kGlassRingNormal, kGlassRingMap);
        for (eng::GameObject* part : bc->innerCircle_slice_mesh_map->gameObject()->children()) {
            if (auto* r = part->getComponent<eng::MeshRenderer>())
                r->material = bc->mapLevelMaterial;
        }
        bc->innerCircle = bc->innerCircle_slice_mesh_normal;
        bc->blockSkinsPrefabs = makeInnerSkinTemplates();

        // The obstacle ring lies in the contact plane: slot j at 10 j degrees.
        const BlockStartTransformInfo obstaclePlace{{0.0f, 0.0f, kContactPlaneZ},
                                                    {1.0f, 1.0f, 1.0f}};
        eng::GameObject* outer = scene.createObject("outerCircleType1", root);
        bc->outerCircleType1 = addRingComponent(outer, obstaclePlace, obstaclePlace);
        const eng::MaterialPtr obstacleMaterial =
            eng::makeMaterial("obstacleMaterial", {0.95f, 0.35f, 0.45f, 1.0f}, "obstacle");
        const std::string obstacleMesh = sectorMesh(kObstacle);
        for (int j = 0; j < kOuterSlotCount; ++j) {
            eng::GameObject* slot = addPiece(scene, outer, "obstacle" + std::to_string(j),
                                             kDegreesPerSlot * static_cast<float>(j), kObstacle,
                                             obstacleMesh, obstacleMaterial);
            bc->outerFills.push_back(slot->addComponent<TimeFillForOuterObstacles>());
        }
        bc->outerCircle = bc->outerCircleType1;

        // Bonus part i stands at -10 i degrees, where its gold is put (insertGolds).
        const BlockStartTransformInfo bonusPlace{{0.0f, 0.0f, kGlassRingZ}, {1.0f, 1.0f, 1.0f}};
        eng::GameObject* bonus = scene.createObject("bonusCircle", root);
        bc->bonusCircle = addRingComponent(bonus, bonusPlace, bonusPlace);
        // Warm amber glass, so the golds inside glow through it.
        const eng::MaterialPtr bonusMaterial =
            eng::makeMaterial("bonusPartMaterial", {1.0f, 0.7f, 0.2f, 0.6f}, "glass");
        bonusMaterial->colors["_FillColor"] = {1.0f, 0.66f, 0.16f, 1.0f};
        bonusMaterial->colors["_RimColor"] = {1.0f, 0.86f, 0.45f, 1.0f};
        bonusMaterial->setFloat("_Opacity", 0.6f);
        bonusMaterial->setFloat("_Gloss", 1.2f);
        const std::string bonusMesh = sectorMesh(kBonusPart);
        for (int i = 0; i < kBonusSlotCount; ++i) {
            eng::GameObject* part = addPiece(scene, bonus, "bonusPart" + std::to_string(i),
                                             -kDegreesPerSlot * static_cast<float>(i), kBonusPart,
                                             bonusMesh, bonusMaterial);
            part->setLocalScale({1.0f, kBonusPartHeight, 1.0f});
        }
        addBrokenParts(scene, bonus, -kDegreesPerSlot, kBonusPart, bonusMaterial);

        for (Blocks* b : {bc->innerCircle_slice_mesh_normal, bc->innerCircle_slice_mesh_map,
                          bc->outerCircleType1, bc->bonusCircle})
            b->blockController = bc;

        // The bonus picture: a medallion standing on top of the ring frame, so it never hides
        // the rings or the road through them.
        eng::GameObject* picture = scene.createObject("p1", root);
        picture->setLocalPosition({0.0f, kHalkaRadius + 0.3f, kGlassRingZ});
        picture->setLocalScale({0.5f, 0.5f, 1.0f});
        auto pictureMaterial =
            eng::makeMaterial("bonusPictureMaterial", {1.0f, 1.0f, 1.0f, 0.99f}, "unlit");
        pictureMaterial->texture = kStagePicture;
        bc->p1 = addRenderer(picture, "quad", pictureMaterial);

        bc->explosionPosition = scene.createObject("explosionPosition", root);
        bc->explosionPosition->setLocalPosition({0.0f, kLineOfFireRadius, kContactPlaneZ});
        return root;
    };
}

eng::Template makeGoldTemplate() {
    return [](eng::Scene& scene) {
        eng::GameObject* gold = scene.createObject("gold");
        // A deep gold coin in the middle of its part, face to the player and standing out of
        // the bonus glass on both faces, so it reads at once as the prize. A dark rim around
        // it and a deep red boss on it keep it apart from any bonus picture, the golden ones too.
        eng::GameObject* rim = scene.createObject("coinRim", gold);
        addRenderer(rim, eng::mesh_names::kCylinder,
                    eng::makeMaterial("goldRimMaterial", {0.16f, 0.09f, 0.22f, 1.0f}, "unlit"));
        rim->setLocalEulerAngles({90.0f, 0.0f, 0.0f});
        rim->setLocalScale({0.35f, 0.13f, 0.35f});
        eng::GameObject* coin = scene.createObject("coin", gold);
        addRenderer(coin, eng::mesh_names::kCylinder,
                    eng::makeMaterial("goldMaterial", {1.0f, 0.66f, 0.08f, 1.0f}));
        coin->setLocalEulerAngles({90.0f, 0.0f, 0.0f});
        coin->setLocalScale({0.3f, 0.15f, 0.3f});
        eng::GameObject* boss = scene.createObject("coinBoss", gold);
        addRenderer(boss, eng::mesh_names::kCylinder,
                    eng::makeMaterial("goldBossMaterial", {0.78f, 0.22f, 0.04f, 1.0f}));
        boss->setLocalEulerAngles({90.0f, 0.0f, 0.0f});
        boss->setLocalScale({0.15f, 0.17f, 0.15f});
        return gold;
    };
}
