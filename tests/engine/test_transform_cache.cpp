// Cached world transforms follow every change above them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Scene.h"

namespace {

void expectNear(const eng::Vec3& a, const eng::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformCache, ReadsAfterEachChangeAboveSeeTheChange) {
    eng::Scene scene;
    eng::GameObject* root = scene.createObject("root");
    eng::GameObject* mid = scene.createObject("mid", root);
    eng::GameObject* leaf = scene.createObject("leaf", mid);
    leaf->setLocalPosition({0, 0, 1});
    expectNear(leaf->position(), {0, 0, 1});

    root->setLocalPosition({5, 0, 0});
    expectNear(leaf->position(), {5, 0, 1});
    mid->setLocalEulerAngles({0, 90, 0});
    expectNear(leaf->position(), {6, 0, 0});
    root->setLocalScale(eng::Vec3(2.0f));
    expectNear(leaf->position(), {7, 0, 0});
    expectNear(leaf->lossyScale(), eng::Vec3(2.0f));

    // A world write under a moved parent lands where asked, read back at once and later.
    leaf->setPosition({1, 2, 3});
    expectNear(leaf->position(), {1, 2, 3});
    root->setLocalPosition({0, 0, 0});
    expectNear(leaf->position(), {-4, 2, 3});

    // Moving to another parent keeps nothing of the old one.
    eng::GameObject* other = scene.createObject("other");
    other->setLocalPosition({0, 10, 0});
    const eng::Vec3 local = leaf->localPosition();
    leaf->setParent(other, false);
    expectNear(leaf->position(), eng::Vec3(0, 10, 0) + local);
    const eng::Vec3 world = leaf->position();
    leaf->setParent(root, true);
    expectNear(leaf->position(), world);
    root->setLocalPosition({0, -1, 0});
    expectNear(leaf->position(), world + eng::Vec3(0, -1, 0));
}

// A root's rotation, read with and without its world matrix in between, is the one last set;
// its children turn with it.
TEST(TransformCache, ARootsRotationIsTheLastOneSet) {
    eng::Scene scene;
    eng::GameObject* root = scene.createObject("root");
    eng::GameObject* leaf = scene.createObject("leaf", root);
    leaf->setLocalPosition({0, 0, 1});
    const eng::Quat turns[] = {eng::quatFromEuler({0, 90, 0}), eng::quatFromEuler({30, 0, 0}),
                               eng::quatFromEuler({0, 0, -45})};
    for (int readMatrix = 0; readMatrix < 2; ++readMatrix) {
        for (const eng::Quat& q : turns) {
            root->setRotation(q);
            if (readMatrix)
                (void)root->worldMatrix();
            const eng::Quat r = root->rotation();
            EXPECT_NEAR(std::abs(glm::dot(r, q)), 1.0f, 1e-6f);
            expectNear(leaf->position(), q * eng::Vec3(0, 0, 1));
            const eng::Quat l = leaf->rotation();
            EXPECT_NEAR(std::abs(glm::dot(l, q)), 1.0f, 1e-6f);
        }
        root->setLocalEulerAngles({0, 0, 10});
        const eng::Quat r = root->rotation();
        EXPECT_NEAR(std::abs(glm::dot(r, eng::quatFromEuler({0, 0, 10}))), 1.0f, 1e-6f);
    }
}

}  // namespace
