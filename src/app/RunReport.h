#pragma once

#include <nlohmann/json.hpp>

#include "engine/Scene.h"
#include "scene/GameScene.h"

// The end-of-run summary that tests and tools read.
nlohmann::json buildRunReport(eng::Scene& scene, const GameScene& game);
