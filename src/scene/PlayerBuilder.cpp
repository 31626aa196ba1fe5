#include "scene/PlayerBuilder.h"

#include <array>
#include <cmath>
#include <string>

#include "core/PhysicsLayers.h"
#include "engine/Animator.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "player/Ball.h"
#include "player/BallPool.h"
#include "player/CharacterOption.h"
#include "player/PBall.h"
#include "player/PBallPool.h"
#include "player/Player.h"
#include "scene/RoadGeometry.h"

namespace player_builder {

namespace {

// Where the character stands at the start of every level.
const eng::Vec3 kCharacterBase{0.0f, 1.1f, 0.0f};

// The camera's rest pose behind the character (see buildCameraRig).
constexpr float kCameraBack = 2.4f;
constexpr float kCameraHeight = 3.8f;
constexpr float kCameraPitch = 34.0f;
constexpr float kCameraDrop = -0.25f;

struct ProjectileLook {
    const char* name;
    const char* mesh;
    eng::Vec3 scale;
    eng::Color color;
    eng::Vec3 euler{0.0f};  // long projectiles are turned to fly point first along +z
};

ProjectileLook lookOf(CharFireTypeEnum kind) {
    switch (kind) {
        case CharFireTypeEnum::BALL:
            return {"ball", "sphere", {0.13f, 0.13f, 0.13f}, {1.0f, 1.0f, 1.0f, 1.0f}};
        case CharFireTypeEnum::EGG:
            return {"egg", "sphere", {0.11f, 0.14f, 0.11f}, {1.0f, 0.96f, 0.86f, 1.0f}};
        case CharFireTypeEnum::SHRUKEN:
            return {"shruken",
                    "cube",
                    {0.15f, 0.15f, 0.03f},
                    {0.62f, 0.66f, 0.74f, 1.0f},
                    {0.0f, 0.0f, 45.0f}};
        case CharFireTypeEnum::ARROW:
            return {"arrow",
                    "cone",
                    {0.05f, 0.3f, 0.05f},
                    {0.72f, 0.5f, 0.3f, 1.0f},
                    {90.0f, 0.0f, 0.0f}};
        case CharFireTypeEnum::STING:
            return {"sting",
                    "cone",
                    {0.06f, 0.18f, 0.06f},
                    {0.2f, 0.18f, 0.12f, 1.0f},
                    {90.0f, 0.0f, 0.0f}};
        case CharFireTypeEnum::MINE:
            return {"mine", "sphere", {0.14f, 0.14f, 0.14f}, {0.25f, 0.25f, 0.28f, 1.0f}};
        case CharFireTypeEnum::ROCKET:
            return {"rocket",
                    "capsule",
                    {0.06f, 0.11f, 0.06f},
                    {0.9f, 0.25f, 0.2f, 1.0f},
                    {90.0f, 0.0f, 0.0f}};
    }
    return {"ball", "sphere", {0.13f, 0.13f, 0.13f}, {1.0f, 1.0f, 1.0f, 1.0f}};
}

void addRenderer(eng::GameObject* o, const char* mesh, const std::string& materialName,
                 const eng::Color& color) {
    auto* r = o->addComponent<eng::MeshRenderer>();
    r->mesh = mesh;
    // A fresh material per object: a ball's colour change stays on that ball.
    r->material = eng::makeMaterial(materialName, color);
}

struct CharacterSpec {
    const char* name;
    bool usingIdleAnim;
    bool usingFireAnim;
    bool usingFlyAnim;
    bool angleChangeOnFire;
    eng::Vec3 fireEularAngle;
    eng::Vec3 flyEularAngle;
    eng::Vec3 idleEularAngle;
};

// Character i fires projectile kind i.
const std::array<CharacterSpec, kCharacterCount> kCharacters{{
    {"Baller", true, true, true, false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"Chicken", true, true, true, true, {-12, 0, 0}, {-35, 0, 0}, {0, 0, 0}},
    {"Ninja", true, true, true, false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"Archer", true, true, true, true, {0, -8, 0}, {-30, 0, 0}, {0, 0, 0}},
    {"Bee", true, true, true, true, {15, 0, 0}, {-20, 0, 0}, {0, 0, 0}},
    {"Miner", true, true, true, false, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    {"Robot", true, true, true, true, {-10, 0, 0}, {-45, 0, 0}, {0, 0, 0}},
}};

// The models are built from primitives about the model's origin: feet at y = kFeetY, about
// 0.85 tall, facing +z, away from the camera, so each one is told apart by its outline from
// behind. The character's origin is its base point on the line of fire's height (1.1 above
// the rings' axis); each model is scaled by kModelScale and lowered so that its feet stand on
// the road, and it holds its projectile up where the shots start.
constexpr float kFeetY = -0.58f;
constexpr float kModelScale = 1.1f;
const float kModelDrop = road_geometry::kRoadTopY - kCharacterBase.y - kFeetY * kModelScale;

struct ModelKit {
    eng::Scene& scene;
    eng::GameObject* model;
    std::string prefix;

    eng::GameObject* part(const char* name, const char* mesh, eng::Vec3 position, eng::Vec3 scale,
                          const eng::Color& color, eng::Vec3 euler = {0, 0, 0},
                          eng::GameObject* parent = nullptr) {
        eng::GameObject* o = scene.createObject(name, parent ? parent : model);
        o->setLocalPosition(position);
        o->setLocalScale(scale);
        if (euler != eng::Vec3(0.0f))
            o->setLocalEulerAngles(euler);
        addRenderer(o, mesh, prefix + name, color);
        return o;
    }
    // Two of the same piece, mirrored across the model's middle.
    void pair(const char* name, const char* mesh, eng::Vec3 position, eng::Vec3 scale,
              const eng::Color& color, eng::Vec3 euler = {0, 0, 0}) {
        part(name, mesh, position, scale, color, euler);
        part(name, mesh, {-position.x, position.y, position.z}, scale, color,
             {euler.x, -euler.y, -euler.z});
    }
    void feet(const eng::Color& color, float spread = 0.11f) {
        pair("foot", "sphere", {spread, kFeetY + 0.04f, 0.03f}, {0.13f, 0.08f, 0.17f}, color);
    }
};

// The echo balls' body (kilograms, metres). Light enough that the bounce's lift (an impulse
// of 4, 1.74 m/s) throws a hop higher than a ball is wide: about 0.14 m over the physics
// steps. The third hop's swerve (0.75 to 1.25) then carries a ball 0.12 to 0.19 m aside, so
// most land off the road's middle at their fourth landing, where they lie a second and go.
constexpr float kEchoBallMass = 2.3f;
// Where the echo's object stands above the road top when it lies there: just under the
// bounce height, so each landing lifts it once, whatever the kind's size.
constexpr float kEchoRestHeight = PBall::kBounceHeight - road_geometry::kRoadTopY - 0.01f;

// The pose of a kind's echo: as it flies, except the shuriken, which lies flat so it can lie
// on the road as low as the others.
eng::Vec3 echoEuler(CharFireTypeEnum kind, const eng::Vec3& flying) {
    return kind == CharFireTypeEnum::SHRUKEN ? eng::Vec3{90.0f, 0.0f, 45.0f} : flying;
}

// Half the height of a unit mesh (every mesh fits the cube of side 1) under `scale` and
// `rotation`: how far its lowest point lies below its middle.
float halfHeightOf(const eng::Vec3& scale, const eng::Quat& rotation) {
    const eng::Mat3 m = glm::mat3_cast(rotation);
    // Row y of rotation x scale: the world height each local axis adds.
    return 0.5f * (std::abs(m[0][1]) * scale.x + std::abs(m[1][1]) * scale.y +
                   std::abs(m[2][1]) * scale.z);
}

constexpr eng::Color kInk{0.12f, 0.12f, 0.16f, 1.0f};
constexpr eng::Color kWhiteBody{0.97f, 0.97f, 0.95f, 1.0f};

void buildBaller(ModelKit& k) {
    const eng::Color body{0.99f, 0.76f, 0.18f, 1};
    const eng::Color cap{0.2f, 0.48f, 0.95f, 1};
    k.feet({0.95f, 0.45f, 0.2f, 1});
    k.part("body", "sphere", {0, -0.27f, 0}, {0.56f, 0.58f, 0.52f}, body);
    k.pair("arm", "sphere", {0.28f, -0.27f, 0.04f}, {0.12f, 0.2f, 0.12f}, body, {0, 0, 20});
    k.part("cap", "sphere", {0, -0.02f, 0}, {0.42f, 0.26f, 0.42f}, cap);
    k.part("brim", "cylinder", {0, -0.05f, 0.16f}, {0.36f, 0.02f, 0.32f}, cap);
    k.part("bobble", "sphere", {0, 0.1f, 0}, {0.1f, 0.1f, 0.1f}, kWhiteBody);
}

void buildChicken(ModelKit& k) {
    const eng::Color red{0.95f, 0.22f, 0.2f, 1};
    const eng::Color beak{1.0f, 0.62f, 0.1f, 1};
    k.pair("leg", "cylinder", {0.08f, kFeetY + 0.1f, 0}, {0.04f, 0.08f, 0.04f}, beak);
    k.feet(beak, 0.08f);
    k.part("body", "sphere", {0, -0.26f, 0}, {0.5f, 0.56f, 0.56f}, kWhiteBody);
    k.part("head", "sphere", {0, 0.02f, 0.05f}, {0.3f, 0.3f, 0.3f}, kWhiteBody);
    for (int i = 0; i < 3; ++i) {
        const float z = -0.06f + 0.07f * static_cast<float>(i);
        k.part("comb", "sphere", {0, 0.18f + (i == 1 ? 0.03f : 0.0f), z}, {0.06f, 0.1f, 0.08f},
               red);
    }
    k.part("beak", "cone", {0, 0.0f, 0.22f}, {0.09f, 0.12f, 0.09f}, beak, {90, 0, 0});
    k.pair("wing", "sphere", {0.26f, -0.25f, -0.02f}, {0.1f, 0.3f, 0.34f}, {0.93f, 0.93f, 0.9f, 1},
           {0, 0, 18});
    k.part("tail", "cone", {0, -0.12f, -0.28f}, {0.2f, 0.22f, 0.1f}, kWhiteBody, {-50, 0, 0});
}

void buildNinja(ModelKit& k) {
    const eng::Color suit{0.16f, 0.16f, 0.22f, 1};
    const eng::Color band{0.9f, 0.14f, 0.2f, 1};
    k.feet(kInk);
    k.part("body", "capsule", {0, -0.3f, 0}, {0.36f, 0.21f, 0.3f}, suit);
    k.part("belt", "cylinder", {0, -0.36f, 0}, {0.38f, 0.03f, 0.32f}, band);
    k.part("head", "sphere", {0, 0.0f, 0}, {0.34f, 0.32f, 0.33f}, suit);
    k.part("headband", "cylinder", {0, 0.03f, 0}, {0.355f, 0.035f, 0.345f}, band);
    k.pair("bandTail", "cube", {0.05f, 0.02f, -0.24f}, {0.04f, 0.03f, 0.22f}, band, {15, 18, 0});
    k.part("sword", "cube", {0.08f, -0.2f, -0.17f}, {0.05f, 0.5f, 0.03f}, {0.75f, 0.78f, 0.85f, 1},
           {0, 0, -30});
    k.part("hilt", "cube", {-0.06f, 0.03f, -0.17f}, {0.07f, 0.14f, 0.05f}, band, {0, 0, -30});
}

void buildArcher(ModelKit& k) {
    const eng::Color tunic{0.3f, 0.62f, 0.3f, 1};
    const eng::Color wood{0.6f, 0.38f, 0.18f, 1};
    k.feet({0.42f, 0.27f, 0.14f, 1});
    k.part("body", "capsule", {0, -0.3f, 0}, {0.36f, 0.2f, 0.3f}, tunic);
    k.part("head", "sphere", {0, 0.0f, 0}, {0.3f, 0.3f, 0.3f}, {1.0f, 0.83f, 0.68f, 1});
    k.part("hood", "cone", {0, 0.12f, -0.03f}, {0.34f, 0.36f, 0.36f}, tunic, {-12, 0, 0});
    k.part("quiver", "cylinder", {0.08f, -0.2f, -0.18f}, {0.12f, 0.17f, 0.12f}, wood, {0, 0, -20});
    for (int i = 0; i < 3; ++i) {
        const float dx = -0.03f + 0.03f * static_cast<float>(i);
        k.part("fletching", "cone", {0.16f + dx, 0.02f, -0.18f}, {0.05f, 0.1f, 0.02f},
               {0.95f, 0.95f, 0.9f, 1}, {0, 0, -20});
    }
    k.part("bow", "torus", {-0.27f, -0.25f, 0.05f}, {0.26f, 0.26f, 0.5f}, wood, {0, 90, 0});
}

void buildBee(ModelKit& k) {
    const eng::Color yellow{1.0f, 0.84f, 0.1f, 1};
    k.feet(kInk, 0.09f);
    eng::GameObject* body = k.part("body", "sphere", {0, -0.3f, 0}, {0.5f, 0.52f, 0.56f}, yellow);
    for (float y : {-0.12f, 0.14f}) {
        k.part("stripe", "cylinder", {0, y, 0}, {1.02f, 0.06f, 1.02f}, kInk, {0, 0, 0}, body);
    }
    k.part("head", "sphere", {0, -0.0f, 0.04f}, {0.28f, 0.28f, 0.28f}, kInk);
    k.pair("antenna", "cylinder", {0.07f, 0.17f, 0.04f}, {0.015f, 0.07f, 0.015f}, kInk,
           {0, 0, -20});
    k.pair("antennaTip", "sphere", {0.11f, 0.25f, 0.04f}, {0.06f, 0.06f, 0.06f}, yellow);
    k.pair("wing", "sphere", {0.22f, -0.02f, -0.16f}, {0.3f, 0.4f, 0.06f},
           {0.85f, 0.95f, 1.0f, 0.75f}, {-20, 30, -30});
    k.part("stinger", "cone", {0, -0.32f, -0.32f}, {0.09f, 0.14f, 0.09f}, kInk, {-90, 0, 0});
}

void buildMiner(ModelKit& k) {
    const eng::Color overall{0.26f, 0.42f, 0.72f, 1};
    const eng::Color helmet{1.0f, 0.8f, 0.12f, 1};
    k.feet({0.35f, 0.24f, 0.15f, 1});
    k.part("body", "capsule", {0, -0.3f, 0}, {0.4f, 0.2f, 0.33f}, overall);
    k.part("head", "sphere", {0, 0.0f, 0}, {0.3f, 0.3f, 0.3f}, {1.0f, 0.8f, 0.64f, 1});
    k.part("helmet", "sphere", {0, 0.07f, 0}, {0.36f, 0.24f, 0.36f}, helmet);
    k.part("helmetBrim", "cylinder", {0, 0.04f, 0}, {0.42f, 0.015f, 0.42f}, helmet);
    k.part("lamp", "cylinder", {0, 0.1f, 0.17f}, {0.09f, 0.04f, 0.09f}, {1.0f, 1.0f, 0.8f, 1},
           {90, 0, 0});
    k.part("backpack", "cube", {0, -0.24f, -0.2f}, {0.3f, 0.3f, 0.14f}, {0.55f, 0.36f, 0.2f, 1});
    k.part("pickHandle", "cylinder", {0.05f, -0.1f, -0.3f}, {0.03f, 0.26f, 0.03f},
           {0.6f, 0.42f, 0.24f, 1}, {0, 0, 35});
    k.part("pickHead", "cube", {-0.08f, 0.1f, -0.3f}, {0.32f, 0.05f, 0.05f},
           {0.62f, 0.65f, 0.7f, 1}, {0, 0, 35});
}

void buildRobot(ModelKit& k) {
    const eng::Color metal{0.74f, 0.79f, 0.86f, 1};
    const eng::Color glow{0.22f, 0.85f, 0.95f, 1};
    k.pair("leg", "cube", {0.1f, kFeetY + 0.08f, 0}, {0.1f, 0.16f, 0.12f}, {0.45f, 0.5f, 0.58f, 1});
    k.part("body", "cube", {0, -0.26f, 0}, {0.44f, 0.4f, 0.34f}, metal);
    k.part("head", "cube", {0, 0.04f, 0}, {0.34f, 0.24f, 0.3f}, metal);
    k.part("visor", "cube", {0, 0.05f, 0.14f}, {0.28f, 0.08f, 0.04f}, glow);
    k.part("antenna", "cylinder", {0, 0.22f, 0}, {0.02f, 0.06f, 0.02f}, {0.45f, 0.5f, 0.58f, 1});
    k.part("antennaTip", "sphere", {0, 0.3f, 0}, {0.07f, 0.07f, 0.07f}, {1.0f, 0.25f, 0.25f, 1});
    k.pair("jet", "cylinder", {0.11f, -0.22f, -0.22f}, {0.12f, 0.16f, 0.12f},
           {0.9f, 0.3f, 0.22f, 1});
    k.pair("flame", "cone", {0.11f, -0.45f, -0.22f}, {0.09f, 0.14f, 0.09f}, {1.0f, 0.7f, 0.15f, 1},
           {180, 0, 0});
}

eng::GameObject* buildModel(eng::Scene& scene, eng::GameObject* character, int id) {
    const CharacterSpec& spec = kCharacters[static_cast<std::size_t>(id)];
    eng::GameObject* model = scene.createObject(spec.name, character);
    model->setLocalPosition({0.0f, kModelDrop, 0.0f});
    model->setLocalScale(eng::Vec3(kModelScale));
    ModelKit kit{scene, model, std::string(spec.name) + "_"};
    switch (id) {
        case 0:
            buildBaller(kit);
            break;
        case 1:
            buildChicken(kit);
            break;
        case 2:
            buildNinja(kit);
            break;
        case 3:
            buildArcher(kit);
            break;
        case 4:
            buildBee(kit);
            break;
        case 5:
            buildMiner(kit);
            break;
        default:
            buildRobot(kit);
            break;
    }

    // The projectile in hand, so the shop preview shows what the character fires.
    const ProjectileLook look = lookOf(static_cast<CharFireTypeEnum>(id));
    eng::GameObject* weapon = scene.createObject("weapon", model);
    weapon->setLocalPosition(
        {0.2f, (-Player::kBallBelowCharacter - kModelDrop) / kModelScale, 0.2f});
    weapon->setLocalScale(look.scale);
    if (look.euler != eng::Vec3(0.0f))
        weapon->setLocalEulerAngles(look.euler);
    addRenderer(weapon, look.mesh, kit.prefix + look.name, look.color);

    auto* animator = model->addComponent<eng::Animator>();
    auto* option = model->addComponent<CharacterOption>();
    option->animator = animator;
    option->usingIdleAnim = spec.usingIdleAnim;
    option->usingFireAnim = spec.usingFireAnim;
    option->usingFlyAnim = spec.usingFlyAnim;
    option->angleChangeOnFire = spec.angleChangeOnFire;
    option->fireEularAngle = spec.fireEularAngle;
    option->flyEularAngle = spec.flyEularAngle;
    option->idleEularAngle = spec.idleEularAngle;
    // The shop shows the selected model; the first one stands in until then.
    model->setActive(id == 0);
    return model;
}

eng::GameObject* buildCameraRig(eng::Scene& scene) {
    eng::GameObject* rig = scene.createObject("cameraContainer");
    // Lowered with the character's models, which stand on the road below the base point.
    rig->setPosition(kCharacterBase + eng::Vec3(0.0f, kCameraDrop, 0.0f));
    // The rig is turned by the intro to (270, 0, 0); the camera's own pose undoes that, so
    // at rest it sits kCameraHeight above and kCameraBack behind the character, pitched down
    // kCameraPitch: the character stands small at the foot of the screen and the stage in
    // play fills its upper middle, the next ones further up the road.
    rig->setLocalEulerAngles({270.0f, 0.0f, 0.0f});
    eng::GameObject* camera = scene.createObject("Main Camera", rig);
    camera->setLocalPosition({0.0f, kCameraBack, kCameraHeight});
    camera->setLocalEulerAngles({90.0f + kCameraPitch, 0.0f, 0.0f});
    return rig;
}

}  // namespace

eng::Template makeBallTemplate(CharFireTypeEnum kind) {
    return [kind](eng::Scene& scene) {
        const ProjectileLook look = lookOf(kind);
        eng::GameObject* o = scene.createObject(std::string("ball_") + look.name);
        o->setLocalScale(look.scale);
        if (look.euler != eng::Vec3(0.0f))
            o->setLocalEulerAngles(look.euler);
        addRenderer(o, look.mesh, std::string("ball_") + look.name, look.color);
        o->addComponent<Ball>();
        return o;
    };
}

eng::Template makeBouncingBallTemplate(CharFireTypeEnum kind) {
    // Echo balls never change colour: all of one kind share a material and draw together.
    const ProjectileLook kindLook = lookOf(kind);
    const eng::MaterialPtr material =
        eng::makeMaterial(std::string("pball_") + kindLook.name, kindLook.color);
    return [kind, material](eng::Scene& scene) {
        const ProjectileLook look = lookOf(kind);
        eng::GameObject* o = scene.createObject(std::string("pball_") + look.name);
        // The mesh is a child that keeps the kind's size and pose; the body's sphere is as
        // high as the mesh, and both sit so that the object stands kEchoRestHeight above the
        // road top when the mesh touches it.
        eng::GameObject* mesh = scene.createObject(std::string("pball_") + look.name + "_mesh", o);
        mesh->setLocalScale(look.scale);
        mesh->setLocalEulerAngles(echoEuler(kind, look.euler));
        const float halfHeight = halfHeightOf(look.scale, mesh->localRotation());
        const eng::Vec3 drop{0.0f, halfHeight - kEchoRestHeight, 0.0f};
        mesh->setLocalPosition(drop);
        auto* renderer = mesh->addComponent<eng::MeshRenderer>();
        renderer->mesh = look.mesh;
        renderer->material = material;
        // It lands dead on the road, so each landing lifts it once; it never turns, so no
        // part of a long mesh swings under the road top.
        auto* body = o->addComponent<eng::RigidBody>();
        body->mass = kEchoBallMass;
        body->radius = halfHeight;
        body->centre = drop;
        body->lockRotation = true;
        body->useGravity = true;
        body->restitution = 0.0f;
        // Grip, so a ball left lying slows down on the road.
        body->friction = 0.5f;
        body->linearDamping = 0.05f;
        body->angularDamping = 0.3f;
        body->landingSkin = 0.02f;
        body->layer = physics_layers::kEchoBall;
        body->collidesWith = physics_layers::kRoad;
        o->addComponent<PBall>();
        return o;
    };
}

Player* build(eng::Scene& scene, eng::GameObject* managers) {
    scene.createObject("PhysicsWorld", managers)->addComponent<eng::PhysicsWorld>();

    eng::GameObject* character = scene.createObject("Player");
    character->setPosition(kCharacterBase);
    auto* player = character->addComponent<Player>();
    for (int id = 0; id < kCharacterCount; ++id)
        buildModel(scene, character, id);
    player->cameraContainer = buildCameraRig(scene);

    eng::GameObject* confetti = scene.createObject("confetti", player->cameraContainer);
    // Ahead of the camera and above the road once the rig has turned.
    confetti->setLocalPosition({0.0f, -5.0f, 1.5f});
    auto* particles = confetti->addComponent<eng::ParticleSystem>();
    particles->effect = "confetti";
    // The rig jumps back to the start when the level ends; the confetti goes with it.
    particles->moveWithObject = true;
    particles->duration = 2.0f;
    confetti->setActive(false);
    player->particleSystem = particles;

    auto* balls = scene.createObject("BallPool", managers)->addComponent<BallPool>();
    auto* bouncing = scene.createObject("PBallPool", managers)->addComponent<PBallPool>();
    for (int kind = 0; kind < kCharFireTypeCount; ++kind) {
        balls->ballPrefabs.push_back(makeBallTemplate(static_cast<CharFireTypeEnum>(kind)));
        bouncing->ballPrefabs.push_back(
            makeBouncingBallTemplate(static_cast<CharFireTypeEnum>(kind)));
    }
    balls->ballPrefab = balls->ballPrefabs.front();
    bouncing->ballPrefab = bouncing->ballPrefabs.front();
    return player;
}

}  // namespace player_builder
