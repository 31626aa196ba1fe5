/*
 * Gives the level tests a common starting point and a few helpers. SetUp replaces the process-wide
 * store, random seed and log contents before each test, so none sees what an earlier one left; the
 * helpers search that log or build and search stage lists.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Store.h"
#include "levels/LevelRecords.h"

// Fresh in-memory store, fixed seed and a quiet, empty log for every level test.
class LevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Store::setShared(std::make_unique<eng::Store>());
        eng::Random::seed(1234);
        eng::Log::setEchoToStderr(false);
        eng::Log::clearMemory();
    }

    static bool logged(const std::string& line) {
        const auto& lines = eng::Log::lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    static long countLogged(const std::string& line) {
        const auto& lines = eng::Log::lines();
        return std::count(lines.begin(), lines.end(), line);
    }

    // `count` distinct stages; stageBallCount tells them apart.
    static CustomStages makeStages(int count, int firstId = 0) {
        CustomStages out;
        for (int i = 0; i < count; ++i) {
            auto s = std::make_shared<StageInfo>();
            // For example, makeStages(3, 10) gives the counts 10, 11 and 12.
            s->stageBallCount = firstId + i;
            out.stages.push_back(s);
        }
        return out;
    }

    static bool contains(const CustomStages& list, const StageInfoPtr& stage) {
        // Compares pointers, so a separate stage with equal values does not count.
        return std::find(list.stages.begin(), list.stages.end(), stage) != list.stages.end();
    }
};
