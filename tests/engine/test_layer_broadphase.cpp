#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/physics/LayerBroadphase.h"

namespace {

constexpr int kRoad = 1;
constexpr int kBall = 2;
constexpr int kChip = 4;

// A broadphase with bodies as boxes of half size 0.5 at given centres; pairs by body number.
struct Bodies {
    eng::LayerBroadphase broadphase{16};
    btBroadphaseProxy* proxy[8] = {};
    int count = 0;

    int add(btVector3 centre, int layer, int mask) {
        const btVector3 half(0.5f, 0.5f, 0.5f);
        proxy[count] = broadphase.createProxy(centre - half, centre + half, BOX_SHAPE_PROXYTYPE,
                                              nullptr, layer, mask, nullptr);
        return count++;
    }
    void move(int body, btVector3 centre) {
        const btVector3 half(0.5f, 0.5f, 0.5f);
        broadphase.setAabb(proxy[body], centre - half, centre + half, nullptr);
    }
    int numberOf(const btBroadphaseProxy* p) const {
        for (int i = 0; i < count; ++i)
            if (proxy[i] == p)
                return i;
        return -1;
    }
    std::set<std::pair<int, int>> step() {
        broadphase.calculateOverlappingPairs(nullptr);
        std::set<std::pair<int, int>> pairs;
        btBroadphasePairArray& all =
            broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < all.size(); ++i) {
            const int a = numberOf(all[i].m_pProxy0);
            const int b = numberOf(all[i].m_pProxy1);
            pairs.insert({std::min(a, b), std::max(a, b)});
        }
        return pairs;
    }
};

using Pairs = std::set<std::pair<int, int>>;

TEST(LayerBroadphase, PairsOnlyBodiesWhoseLayersMeetBothWays) {
    Bodies w;
    const int road = w.add({0, 0, 0}, kRoad, kBall | kChip);
    const int ball = w.add({0.2f, 0, 0}, kBall, kRoad);
    const int chip = w.add({0, 0.2f, 0}, kChip, kRoad);
    // The road wants balls, but this one wants nothing; and one the road does not want.
    const int deaf = w.add({0, 0, 0.2f}, kBall, 0);
    const int stray = w.add({0, 0, 0.2f}, 8, kRoad);
    // Two of one layer that meet their own layer.
    const int a = w.add({0.1f, 0.1f, 0}, 16, 16);
    const int b = w.add({0.1f, 0.2f, 0}, 16, 16);
    EXPECT_EQ(w.step(), (Pairs{{road, ball}, {road, chip}, {a, b}}));
    (void)deaf;
    (void)stray;
}

TEST(LayerBroadphase, PairsFollowMovesOfEitherBody) {
    Bodies w;
    const int road = w.add({0, 0, 0}, kRoad, kChip);
    const int chip = w.add({0, 5, 0}, kChip, kRoad);
    const int other = w.add({0, 0.5f, 0}, kChip, kRoad);
    EXPECT_EQ(w.step(), (Pairs{{road, other}}));
    // The chip falls onto the road, which has not moved.
    w.move(chip, {0, 0.8f, 0});
    EXPECT_EQ(w.step(), (Pairs{{road, chip}, {road, other}}));
    // Still bodies keep their pairs over steps in which nothing moves.
    EXPECT_EQ(w.step(), (Pairs{{road, chip}, {road, other}}));
    // The road moves away from both.
    w.move(road, {0, -5, 0});
    EXPECT_EQ(w.step(), Pairs{});
    w.move(road, {0, 0, 0});
    w.move(other, {3, 0, 0});
    EXPECT_EQ(w.step(), (Pairs{{road, chip}}));
}

TEST(LayerBroadphase, ADestroyedBodyLeavesItsPairsAndItsRoomIsReused) {
    Bodies w;
    const int road = w.add({0, 0, 0}, kRoad, kChip);
    const int chip = w.add({0, 0.5f, 0}, kChip, kRoad);
    ASSERT_EQ(w.step(), (Pairs{{road, chip}}));
    w.broadphase.destroyProxy(w.proxy[chip], nullptr);
    w.proxy[chip] = nullptr;
    EXPECT_EQ(w.step(), Pairs{});
    EXPECT_EQ(w.broadphase.proxyCount(), 1);
    // A new body far away in the freed room has no pair of the old one.
    const int again = w.add({9, 9, 9}, kChip, kRoad);
    EXPECT_EQ(w.step(), Pairs{});
    w.move(again, {0, 0.5f, 0});
    EXPECT_EQ(w.step(), (Pairs{{road, again}}));
}

TEST(LayerBroadphase, GivesNoBodyPastItsRoomAndFindsBodiesInABox) {
    eng::LayerBroadphase broadphase{2};
    const btVector3 lo(0, 0, 0);
    const btVector3 hi(1, 1, 1);
    ASSERT_NE(broadphase.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, 1, nullptr), nullptr);
    ASSERT_NE(broadphase.createProxy(lo + btVector3(5, 0, 0), hi + btVector3(5, 0, 0),
                                     BOX_SHAPE_PROXYTYPE, nullptr, 1, 1, nullptr),
              nullptr);
    EXPECT_EQ(broadphase.createProxy(lo, hi, BOX_SHAPE_PROXYTYPE, nullptr, 1, 1, nullptr), nullptr);
    struct Count : btBroadphaseAabbCallback {
        int found = 0;
        bool process(const btBroadphaseProxy*) override {
            ++found;
            return true;
        }
    } count;
    broadphase.aabbTest(btVector3(5.5f, 0.5f, 0.5f), btVector3(5.6f, 0.6f, 0.6f), count);
    EXPECT_EQ(count.found, 1);
}

}  // namespace
