#pragma once

#include <nlohmann/json.hpp>

#include "engine/Scene.h"
#include "scene/GameScene.h"

#include <array>
#include <cstdint>

// Draw calls of every drawn frame, kept as counts per value so that recording a frame never
// allocates. Frames of more than kMax calls count as kMax.
class DrawCallTally {
  public:
    static constexpr int kMax = 4095;
    void add(int drawCalls);
    std::uint64_t frames() const { return frames_; }
    int median() const;
    int max() const { return max_; }

  private:
    std::array<std::uint32_t, kMax + 1> counts_{};
    std::uint64_t frames_ = 0;
    int max_ = 0;
};

// The end-of-run summary that tests and tools read. A run that drew frames also reports their
// draw calls: "drawCalls": {"median": N, "max": N}. What the run could not keep is counted:
// "errorsLeftOut" (error lines past the kept ones), "hostMessagesDropped" (messages the host
// did not take), "hostBadLines" (lines from the host that were not answers).
nlohmann::json buildRunReport(eng::Scene& scene, const GameScene& game,
                              const DrawCallTally* drawCalls = nullptr);
