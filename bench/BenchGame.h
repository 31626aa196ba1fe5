#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "levels/LevelContent.h"
#include "scene/GameScene.h"

class Ball;

// The game's scene built headless on the shipped content, as the frame benchmarks run it.
struct BenchGame {
    static constexpr float kDt = 1.0f / 60.0f;

    LevelContent content;
    std::unique_ptr<eng::Scene> scene;
    GameScene game;
    SceneConfig config;

    // False when the shipped content does not load.
    bool build();
    // One frame as the game loop runs it: input, step, the log's memory cleared.
    void frame();
};

// Steady play: in play on a turning ring, twelve balls in flight. The balls fly in from far
// down the road and go back there before they reach the stage, so every frame does the same
// work.
class SteadyPlay {
  public:
    // Plays from start-up to the start touch, puts the balls in flight and runs a second of
    // play. Returns why play did not start, or empty.
    std::string start(BenchGame& game);
    // Sends the balls near the stage back down the road; call before every frame.
    void recycle();

  private:
    std::vector<Ball*> balls_;
    float playerZ_ = 0.0f;
};
