/*
 * Builds a scene holding just the HUD, so that a test can drive the UI manager frame by frame.
 * Store values go in first, then build() makes the scene and runs one frame; after that step() and
 * runFor() move the clock.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Store.h"
#include "scene/HudBuilder.h"
#include "ui/UiManager.h"

// Only the panels and the HUD, without the game around them: level and switches come from a
// fresh in-memory store.
class PanelsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEchoToStderr(false);
        eng::Store::setShared(std::make_unique<eng::Store>());
    }
    void TearDown() override {
        scene.reset();
        eng::Store::setShared(std::make_unique<eng::Store>());
    }
    void build() {
        scene = std::make_unique<eng::Scene>();
        hud = hud_builder::buildHud(*scene, hud_builder::buildCanvas(*scene));
        ui = hud.uiManager;
        step();
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            scene->step(dt);
    }
    void runFor(double seconds) {
        const double end = scene->clock().time() + seconds;
        // The small margin keeps a clock sum that ends a hair short of the target from costing one
        // more frame.
        while (scene->clock().time() + 1e-9 < end)
            step();
    }

    float dt = 1.0f / 60.0f;
    std::unique_ptr<eng::Scene> scene;
    hud_builder::Hud hud;
    UiManager* ui = nullptr;
};
