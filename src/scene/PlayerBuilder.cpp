#include "scene/PlayerBuilder.h"

#include <array>
#include <string>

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

namespace player_builder {

namespace {

// Where the character stands at the start of every level.
const eng::Vec3 kCharacterBase{0.0f, 1.1f, 0.0f};

struct ProjectileLook {
    const char* name;
    const char* mesh;
    eng::Vec3 scale;
    eng::Color color;
};

ProjectileLook lookOf(CharFireTypeEnum kind) {
    switch (kind) {
        case CharFireTypeEnum::BALL:
            return {"ball", "sphere", {0.12f, 0.12f, 0.12f}, {1.0f, 1.0f, 1.0f, 1.0f}};
        case CharFireTypeEnum::EGG:
            return {"egg", "sphere", {0.11f, 0.11f, 0.15f}, {1.0f, 0.96f, 0.86f, 1.0f}};
        case CharFireTypeEnum::SHRUKEN:
            return {"shruken", "shuriken", {0.16f, 0.16f, 0.03f}, {0.55f, 0.6f, 0.68f, 1.0f}};
        case CharFireTypeEnum::ARROW:
            return {"arrow", "arrow", {0.04f, 0.04f, 0.3f}, {0.72f, 0.5f, 0.3f, 1.0f}};
        case CharFireTypeEnum::STING:
            return {"sting", "cone", {0.05f, 0.05f, 0.18f}, {0.2f, 0.18f, 0.12f, 1.0f}};
        case CharFireTypeEnum::MINE:
            return {"mine", "spikedSphere", {0.14f, 0.14f, 0.14f}, {0.25f, 0.25f, 0.28f, 1.0f}};
        case CharFireTypeEnum::ROCKET:
            return {"rocket", "capsule", {0.07f, 0.07f, 0.24f}, {0.9f, 0.25f, 0.2f, 1.0f}};
    }
    return {"ball", "sphere", {0.12f, 0.12f, 0.12f}, {1.0f, 1.0f, 1.0f, 1.0f}};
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
    eng::Color body;
    eng::Color accent;
    const char* accessoryMesh;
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
    {"Baller",
     {0.98f, 0.78f, 0.2f, 1},
     {0.2f, 0.5f, 0.95f, 1},
     "sphere",
     true,
     true,
     true,
     false,
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0}},
    {"Chicken",
     {1.0f, 1.0f, 1.0f, 1},
     {0.95f, 0.3f, 0.2f, 1},
     "cone",
     true,
     true,
     true,
     true,
     {-12, 0, 0},
     {-35, 0, 0},
     {0, 0, 0}},
    {"Ninja",
     {0.15f, 0.15f, 0.2f, 1},
     {0.85f, 0.15f, 0.2f, 1},
     "box",
     true,
     true,
     true,
     false,
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0}},
    {"Archer",
     {0.3f, 0.6f, 0.3f, 1},
     {0.6f, 0.4f, 0.2f, 1},
     "torus",
     true,
     true,
     true,
     true,
     {0, -8, 0},
     {-30, 0, 0},
     {0, 0, 0}},
    {"Bee",
     {1.0f, 0.85f, 0.1f, 1},
     {0.1f, 0.1f, 0.1f, 1},
     "sphere",
     true,
     true,
     true,
     true,
     {15, 0, 0},
     {-20, 0, 0},
     {0, 0, 0}},
    {"Miner",
     {0.55f, 0.42f, 0.3f, 1},
     {0.95f, 0.8f, 0.2f, 1},
     "cylinder",
     true,
     true,
     true,
     false,
     {0, 0, 0},
     {0, 0, 0},
     {0, 0, 0}},
    {"Robot",
     {0.7f, 0.75f, 0.8f, 1},
     {0.2f, 0.8f, 0.9f, 1},
     "box",
     true,
     true,
     true,
     true,
     {-10, 0, 0},
     {-45, 0, 0},
     {0, 0, 0}},
}};

eng::GameObject* buildModel(eng::Scene& scene, eng::GameObject* character, int id) {
    const CharacterSpec& spec = kCharacters[static_cast<std::size_t>(id)];
    eng::GameObject* model = scene.createObject(spec.name, character);
    const std::string prefix = std::string(spec.name) + "_";

    eng::GameObject* body = scene.createObject("body", model);
    body->setLocalPosition({0.0f, -0.35f, 0.0f});
    body->setLocalScale({0.42f, 0.55f, 0.42f});
    addRenderer(body, "capsule", prefix + "body", spec.body);

    eng::GameObject* head = scene.createObject("head", model);
    head->setLocalPosition({0.0f, 0.15f, 0.0f});
    head->setLocalScale(eng::Vec3(0.34f));
    addRenderer(head, "sphere", prefix + "head", spec.body);

    eng::GameObject* accessory = scene.createObject("accessory", model);
    accessory->setLocalPosition({0.0f, 0.36f, 0.02f});
    accessory->setLocalScale({0.2f, 0.12f, 0.2f});
    addRenderer(accessory, spec.accessoryMesh, prefix + "accent", spec.accent);

    // The projectile in hand, so the shop preview shows what the character fires.
    const ProjectileLook look = lookOf(static_cast<CharFireTypeEnum>(id));
    eng::GameObject* weapon = scene.createObject("weapon", model);
    weapon->setLocalPosition({0.18f, -0.12f, 0.22f});
    weapon->setLocalScale(look.scale);
    addRenderer(weapon, look.mesh, prefix + look.name, look.color);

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
    rig->setPosition(kCharacterBase);
    // The rig is turned by the intro to (270, 0, 0); the camera's own pose undoes that, so
    // at rest it sits 1.5 above and 6 behind the character, looking down the road.
    rig->setLocalEulerAngles({270.0f, 0.0f, 0.0f});
    eng::GameObject* camera = scene.createObject("Main Camera", rig);
    camera->setLocalPosition({0.0f, 6.0f, 1.5f});
    camera->setLocalEulerAngles({100.0f, 0.0f, 0.0f});
    return rig;
}

}  // namespace

eng::Template makeBallTemplate(CharFireTypeEnum kind) {
    return [kind](eng::Scene& scene) {
        const ProjectileLook look = lookOf(kind);
        eng::GameObject* o = scene.createObject(std::string("ball_") + look.name);
        o->setLocalScale(look.scale);
        addRenderer(o, look.mesh, std::string("ball_") + look.name, look.color);
        o->addComponent<Ball>();
        return o;
    };
}

eng::Template makeBouncingBallTemplate(CharFireTypeEnum kind) {
    return [kind](eng::Scene& scene) {
        const ProjectileLook look = lookOf(kind);
        eng::GameObject* o = scene.createObject(std::string("pball_") + look.name);
        o->setLocalScale(look.scale);
        addRenderer(o, look.mesh, std::string("pball_") + look.name, look.color);
        auto* body = o->addComponent<eng::RigidBody>();
        body->mass = 1.0f;
        body->radius = 0.06f;
        body->useGravity = true;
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
