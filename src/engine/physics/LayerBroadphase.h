#pragma once

#include <vector>

#include "engine/physics/BulletIncludes.h"

namespace eng {

// A broadphase that looks for overlaps only between bodies whose layers let them meet. Bodies
// are kept in groups of one layer and mask; a group is tested only against the groups it may
// touch, and a pair only when one of its two bodies moved since the last step. A swarm of small
// bodies that meet only the ground costs one bounds test per body and step, however close
// together they fly (a sweep-and-prune sorts them past each other on every axis; a tree keeps
// testing them against each other). It suits a world whose bodies meet few others; a group that
// meets itself is tested pair by pair. A body's layer and mask are those it was added with.
// Room for `maxProxies` bodies and kRoomForGroups layer-and-mask groups is made up front, so
// adding a body allocates nothing (past maxProxies, createProxy gives none).
class LayerBroadphase : public btBroadphaseInterface {
  public:
    static constexpr int kRoomForGroups = 32;

    explicit LayerBroadphase(int maxProxies);
    ~LayerBroadphase() override;
    LayerBroadphase(const LayerBroadphase&) = delete;
    LayerBroadphase& operator=(const LayerBroadphase&) = delete;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                   int shapeType, void* userPtr, int collisionFilterGroup,
                                   int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo,
                 btBroadphaseRayCallback& rayCallback, const btVector3& aabbMin,
                 const btVector3& aabbMax) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                  btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    btOverlappingPairCache* getOverlappingPairCache() override { return pairs_; }
    const btOverlappingPairCache* getOverlappingPairCache() const override { return pairs_; }
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void printStats() override {}

    int proxyCount() const { return live_; }

  private:
    struct Proxy : btBroadphaseProxy {
        int group = -1;         // index into groups_
        Proxy* prev = nullptr;  // its group's members, a list through the proxies
        Proxy* next = nullptr;
        bool moved = true;
        bool inUse = false;
    };
    struct Group {
        int layer = 0;
        int mask = 0;
        Proxy* first = nullptr;
    };

    int groupFor(int layer, int mask);
    void testPair(Proxy* a, Proxy* b, btDispatcher* dispatcher);

    btHashedOverlappingPairCache* pairs_;
    int maxProxies_;
    std::vector<Proxy> proxies_;  // never past maxProxies_, so addresses stay; freed ones reused
    std::vector<Proxy*> free_;
    std::vector<Group> groups_;
    // Pairs of groups (first <= second) whose layers meet.
    std::vector<std::pair<int, int>> meeting_;
    int live_ = 0;
    int nextUid_ = 1;
};

}  // namespace eng
