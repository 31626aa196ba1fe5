#pragma once

#include <nlohmann/json.hpp>

#include "engine/Scene.h"
#include "scene/GameScene.h"

#include <array>
#include <cstdint>
#include <vector>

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

class GameManager;

// The attempts at each level in play order, watched frame by frame: an entry per visit to a
// level, its attempts (the one under way and every game over at it) and whether it was passed.
class LevelAttemptLog {
  public:
    // Room for a long session's levels up front, so that watching play allocates nothing.
    static constexpr std::size_t kReservedEntries = 512;
    LevelAttemptLog() { entries_.reserve(kReservedEntries); }
    struct Entry {
        int level = 0;
        int attempts = 0;
        bool passed = false;
    };
    void observe(const GameManager& gm);
    const std::vector<Entry>& entries() const { return entries_; }
    nlohmann::json toJson() const;

  private:
    std::vector<Entry> entries_;
    int gameOvers_ = 0;
    int levelsCompleted_ = 0;
};

// The end-of-run summary that tests and tools read. A run that drew frames also reports their
// draw calls: "drawCalls": {"median": N, "max": N}; "levelAttempts" comes from `attempts`.
// What the run could not keep is counted: "errorsLeftOut" (error lines past the kept ones),
// "hostMessagesDropped" (messages the host did not take), "hostBadLines" (lines from the host
// that were not answers).
nlohmann::json buildRunReport(eng::Scene& scene, const GameScene& game,
                              const DrawCallTally* drawCalls = nullptr,
                              const LevelAttemptLog* attempts = nullptr);
