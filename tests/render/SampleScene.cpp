/*
 * Builds one fixed view of the game for drawing: a camera, the 3D objects, a particle effect and a
 * small user interface, all created through the scene passed in. The 3D objects get a mesh and a
 * material through renderer, the interface elements a rectangle through uiElement. Colours and
 * positions are written out here and nothing is random, so each call sets up the same picture. The
 * returned Sample carries plain pointers to the camera and the two rings, and frees nothing.
 */
#include "SampleScene.h"

#include <string>

#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace render_sample {

namespace {

// Objects given the same material pointer share one material, so a later change to it shows on all
// of them. The component is returned so that a caller can go on to adjust it, as the picture plane
// does.
eng::MeshRenderer* renderer(eng::GameObject* o, const std::string& mesh, eng::MaterialPtr m) {
    auto* r = o->addComponent<eng::MeshRenderer>();
    r->mesh = mesh;
    r->material = std::move(m);
    return r;
}

// Both anchors sit on one point, so the element does not stretch with its parent: size is its own
// size and position an offset from that point.
eng::GameObject* uiElement(eng::Scene& scene, const std::string& name, eng::GameObject* parent,
                           eng::Vec2 anchor, eng::Vec2 position, eng::Vec2 size) {
    eng::GameObject* o = scene.createObject(name, parent);
    auto* rt = o->addComponent<eng::RectTransform>();
    rt->anchorMin = anchor;
    rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

}  // namespace

Sample build(eng::Scene& scene) {
    Sample s;
    s.camera = scene.createObject("Main Camera");
    s.camera->setPosition({0.0f, 3.0f, -6.0f});
    s.camera->setEulerAngles({8.0f, 0.0f, 0.0f});

    auto background = eng::makeMaterial("background", {1, 1, 1, 1}, "background");
    background->colors["_GradientTopColor"] = {0.36f, 0.55f, 0.98f, 1.0f};
    background->colors["_GradientBottomColor"] = {0.93f, 0.75f, 0.92f, 1.0f};
    background->setFloat("_TopLine", 1700.0f);
    background->setFloat("_BottomLine", 300.0f);
    renderer(scene.createObject("Background"), "quad", background);

    auto road = eng::makeMaterial("road", {0.95f, 0.96f, 1.0f, 1.0f}, "road");
    road->colors["_RimColor"] = {0.6f, 0.8f, 1.0f, 0.6f};
    eng::GameObject* roadObject = scene.createObject("Road");
    roadObject->setPosition({0.0f, 0.6f, -3.0f});
    roadObject->setLocalScale({1.4f, 1.0f, 12.0f});
    renderer(roadObject, "road", road);

    eng::GameObject* ball = scene.createObject("Ball");
    ball->setPosition({0.0f, 1.1f, 0.0f});
    ball->setLocalScale(eng::Vec3(0.5f));
    renderer(ball, "sphere", eng::makeMaterial("ball", {1.0f, 0.45f, 0.35f, 1.0f}));

    // The same x and height as the camera and 14 units further along z (from -6 to 8). Both rings
    // are placed here, which keeps them concentric.
    const eng::Vec3 center{0.0f, 3.0f, 8.0f};
    auto glassA = eng::makeMaterial("glassA", {1, 1, 1, 1}, "glass");
    glassA->colors["_FillColor"] = {0.35f, 0.9f, 0.85f, 0.6f};
    glassA->colors["_RimColor"] = {0.8f, 1.0f, 1.0f, 1.0f};
    auto glassB = eng::makeMaterial("glassB", {1, 1, 1, 1}, "glass");
    glassB->colors["_FillColor"] = {1.0f, 0.55f, 0.75f, 0.6f};
    glassB->colors["_RimColor"] = {1.0f, 0.9f, 0.95f, 1.0f};
    s.innerRing = scene.createObject("InnerRing");
    s.innerRing->setPosition(center);
    const std::string innerMesh = eng::MeshLibrary::ringPartName(28.0f, 1.0f, 1.8f, 0.5f);
    // Twelve steps of 30 degrees close the circle, the last part standing at 330. The count is
    // even, so the two glasses still alternate where part 11 (glassB) meets part 0 (glassA).
    for (int i = 0; i < 12; ++i) {
        eng::GameObject* part = scene.createObject("Part" + std::to_string(i), s.innerRing);
        // The angle is local to the ring, so turning innerRing carries its parts along.
        part->setLocalEulerAngles({0.0f, 0.0f, 30.0f * static_cast<float>(i)});
        renderer(part, innerMesh, i % 2 == 0 ? glassA : glassB);
    }

    auto obstacle = eng::makeMaterial("obstacle", {0.2f, 0.2f, 0.3f, 1.0f}, "obstacle");
    obstacle->colors["_FillColor"] = {0.55f, 0.85f, 1.0f, 1.0f};
    obstacle->setFloat("_FillAmount", 0.0f);
    s.outerRing = scene.createObject("OuterRing");
    s.outerRing->setPosition(center);
    const std::string outerMesh = eng::MeshLibrary::ringPartName(40.0f, 1.95f, 2.35f, 0.4f);
    for (int i = 0; i < 9; ++i) {
        // Nine steps of 40 degrees make a full turn; leaving out 0, 3 and 6 opens gaps at 0, 120
        // and 240 degrees and leaves six slots.
        if (i % 3 == 0)
            continue;
        eng::GameObject* slot = scene.createObject("Slot" + std::to_string(i), s.outerRing);
        slot->setLocalEulerAngles({0.0f, 0.0f, 40.0f * static_cast<float>(i)});
        renderer(slot, outerMesh, obstacle);
    }
    // One slot half filled, as the freeze shows them.
    auto frozen = std::make_shared<eng::Material>(*obstacle);
    // Set on a copy, because the six slots share obstacle and changing that would half fill them
    // all.
    frozen->setFloat("_FillAmount", 0.5f);
    // The first child is Slot1, at 40 degrees, since i = 0 created no slot.
    s.outerRing->child(0)->getComponent<eng::MeshRenderer>()->material = frozen;

    // A picture plane, from the texture "sample_picture" when the texture folder has one.
    eng::GameObject* picture = scene.createObject("Picture");
    picture->setPosition({2.6f, 6.2f, 8.0f});
    renderer(picture, "quad", eng::makeMaterial("picture", {1, 1, 1, 1}, "unlit"))
        ->material->texture = "sample_picture";
    eng::GameObject* frame = scene.createObject("Frame");
    // At z 8.3, a little further from the camera than the rings' centre.
    frame->setPosition(center + eng::Vec3(0.0f, 0.0f, 0.3f));
    frame->setLocalScale(eng::Vec3(2.45f, 2.45f, 1.0f));
    renderer(frame, "torus", eng::makeMaterial("frame", {1.0f, 1.0f, 1.0f, 1.0f}));

    eng::GameObject* confetti = scene.createObject("Confetti");
    confetti->setPosition({0.0f, 1.5f, 3.0f});
    auto* particles = confetti->addComponent<eng::ParticleSystem>();
    particles->effect = "confetti";
    particles->duration = 2.0f;
    particles->play();

    eng::GameObject* canvas = scene.createObject("Canvas");
    auto* rt = canvas->addComponent<eng::RectTransform>();
    // Anchors on opposite corners with a zero sizeDelta stretch the canvas over the whole area,
    // whatever its size.
    rt->anchorMin = {0.0f, 0.0f};
    rt->anchorMax = {1.0f, 1.0f};
    rt->sizeDelta = {0.0f, 0.0f};
    // Hangs from the middle of the top edge; y grows upwards, so -150 moves it down into view.
    auto* pill = uiElement(scene, "LevelPill", canvas, {0.5f, 1.0f}, {0, -150}, {360, 110})
                     ->addComponent<eng::Image>();
    pill->color = {1.0f, 1.0f, 1.0f, 0.9f};
    // Half of the height of 110, which makes the ends full half circles.
    pill->cornerRadius = 55.0f;
    auto* caption =
        uiElement(scene, "LevelText", pill->gameObject(), {0.5f, 0.5f}, {0, 0}, {360, 110})
            ->addComponent<eng::Text>();
    // Chinese characters beside a digit, so drawing the caption needs glyphs beyond ASCII.
    caption->text = "关卡 7";
    caption->fontSize = 64.0f;
    caption->color = {0.25f, 0.3f, 0.5f, 1.0f};
    auto* meter = uiElement(scene, "Meter", canvas, {0.5f, 0.0f}, {0, 200}, {160, 160})
                      ->addComponent<eng::Image>();
    meter->sprite = "circle";
    meter->color = {1.0f, 0.7f, 0.2f, 1.0f};
    meter->fillMethod = eng::Image::FillMethod::Radial;
    // Seven tenths of a turn, or 252 degrees of the circle.
    meter->fillAmount = 0.7f;
    return s;
}

}  // namespace render_sample
