/*
 * Checks the ranges, repeatability and shuffling of the shared random generator. Its state is
 * static, so tests that need a repeatable result seed it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>
#include <numeric>
#include <set>
#include <vector>

#include "engine/Random.h"

namespace {

TEST(RandomTest, IntRangeExcludesUpperBound) {
    eng::Random::seed(1);
    // With 10000 draws from two values, a missing 3 or a stray 4 would show.
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i)
        seen.insert(eng::Random::range(2, 4));
    EXPECT_EQ(seen, (std::set<int>{2, 3}));

    for (int i = 0; i < 1000; ++i) {
        const int v = eng::Random::range(-5, 5);
        EXPECT_GE(v, -5);
        EXPECT_LT(v, 5);
    }
}

TEST(RandomTest, IntRangeEdges) {
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(eng::Random::range(5, 5), 5);
    EXPECT_EQ(eng::Random::range(5, 3), 5);
    EXPECT_EQ(eng::Random::range(7, 8), 7);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range, 2^32 - 1, does not fit in an int, so it must be computed in a
        // wider or unsigned type.
        const int v = eng::Random::range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeIncludesBothBounds) {
    eng::Random::seed(2);
    float lo = 10.0f;
    float hi = -10.0f;
    for (int i = 0; i < 100000; ++i) {
        const float v = eng::Random::range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The outer 0.01 is 1/400 of the width of 4, so about 250 of the 100000 draws should land
    // there.
    EXPECT_LT(lo, -1.49f);
    EXPECT_GT(hi, 2.49f);

    // The extreme raw draws land exactly on the bounds.
    const std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
    const std::pair<float, float> ranges[] = {
        {-1.5f, 2.5f}, {0.1f, 0.7f}, {-0.3f, 1e6f}, {3.0f, 3.0f}};
    // Plain scaling can miss the upper bound by a rounding step for pairs such as 0.1 and 0.7,
    // hence the exact comparison.
    for (const auto& [a, b] : ranges) {
        EXPECT_EQ(eng::Random::rangeFromDraw(a, b, 0), a);
        EXPECT_EQ(eng::Random::rangeFromDraw(a, b, top), b);
    }
}

// Mixes integer, float and key draws, so a source that ignored the seed would break the match.
// Scaling by 1e6 keeps the fraction through the cast.
std::vector<std::uint64_t> drawSequence(std::uint64_t seed) {
    eng::Random::seed(seed);
    std::vector<std::uint64_t> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(static_cast<std::uint64_t>(eng::Random::range(0, 1000)));
        out.push_back(static_cast<std::uint64_t>(eng::Random::range(0.0f, 1.0f) * 1e6f));
        out.push_back(eng::Random::key128().first);
    }
    return out;
}

TEST(RandomTest, SameSeedGivesSameSequence) {
    EXPECT_EQ(drawSequence(42), drawSequence(42));
    EXPECT_NE(drawSequence(42), drawSequence(43));
}

TEST(RandomTest, ShuffleIsAPermutation) {
    eng::Random::seed(3);
    std::vector<int> items(100);
    std::iota(items.begin(), items.end(), 0);

    const std::vector<int> once = eng::Random::shuffled(items);
    EXPECT_TRUE(std::is_permutation(once.begin(), once.end(), items.begin(), items.end()));
    EXPECT_NE(once, items);
    // The generator has moved on, so the same input gives another order.
    EXPECT_NE(eng::Random::shuffled(items), once);
    EXPECT_TRUE(eng::Random::shuffled(std::vector<int>{}).empty());
}

}  // namespace
