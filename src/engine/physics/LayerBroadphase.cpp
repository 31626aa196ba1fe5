/*
 * Keeps bodies in lists by layer and mask and turns their bounds into Bullet's cache of
 * overlapping pairs. createProxy takes a slot and links it into its group, and setAabb stores new
 * bounds and marks the body as moved. calculateOverlappingPairs then walks the pairs of groups
 * that may meet, corrects the cache for moved bodies and clears the marks, so bounds must be set
 * before it runs. Bullet holds raw pointers to the slots, so they must keep their addresses.
 */
#include "engine/physics/LayerBroadphase.h"

#include <new>

namespace eng {

namespace {

// Bounds that just touch count as overlapping.
bool overlap(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
    return TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
}

}  // namespace

LayerBroadphase::LayerBroadphase(int maxProxies) : maxProxies_(maxProxies) {
    proxies_.reserve(static_cast<std::size_t>(maxProxies_));
    free_.reserve(static_cast<std::size_t>(maxProxies_));
    groups_.reserve(kRoomForGroups);
    // Unordered pairs of groups, a group with itself included: 32 * 33 / 2 = 528.
    meeting_.reserve(kRoomForGroups * (kRoomForGroups + 1) / 2);
    // Built in place in aligned memory, so the destructor has to run the cache's destructor by
    // hand before freeing it.
    void* memory = btAlignedAlloc(sizeof(btHashedOverlappingPairCache), 16);
    pairs_ = new (memory) btHashedOverlappingPairCache();
}

LayerBroadphase::~LayerBroadphase() {
    pairs_->~btHashedOverlappingPairCache();
    btAlignedFree(pairs_);
}

// Finds the group by linear search or appends it. Groups are not removed, even when empty, so the
// indices held by proxies and meeting_ stay valid.
int LayerBroadphase::groupFor(int layer, int mask) {
    for (std::size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].layer == layer && groups_[i].mask == mask)
            return static_cast<int>(i);
    const int index = static_cast<int>(groups_.size());
    groups_.push_back(Group{layer, mask, nullptr});
    // Runs up to the new group itself, so it can meet itself. With layer 1, mask 2 at index 0,
    // adding layer 2, mask 1 records (0, 1) but not (1, 1), as 2 & 1 is 0.
    for (int other = 0; other <= index; ++other) {
        const Group& g = groups_[static_cast<std::size_t>(other)];
        if ((g.layer & mask) && (layer & g.mask))
            meeting_.emplace_back(other, index);
    }
    return index;
}

btBroadphaseProxy* LayerBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int /*shapeType*/, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask,
                                                btDispatcher* /*dispatcher*/) {
    Proxy* p = nullptr;
    if (!free_.empty()) {
        // A reused slot keeps its unique id, which the pair cache hashes by; destroyProxy has
        // already dropped the pairs under it.
        p = free_.back();
        free_.pop_back();
    } else {
        // Growing past the reserved room would move the proxies and break the pointers in the
        // lists, free_ and Bullet.
        if (proxies_.size() >= static_cast<std::size_t>(maxProxies_))
            return nullptr;
        p = &proxies_.emplace_back();
        p->m_uniqueId = nextUid_++;
    }
    p->m_clientObject = userPtr;
    p->m_collisionFilterGroup = collisionFilterGroup;
    p->m_collisionFilterMask = collisionFilterMask;
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    // Makes the next pair search test the new body even if setAabb is not called first.
    p->moved = true;
    p->inUse = true;
    p->group = groupFor(collisionFilterGroup, collisionFilterMask);
    // Taken after groupFor, which may grow groups_ and invalidate references into it.
    Group& g = groups_[static_cast<std::size_t>(p->group)];
    p->prev = nullptr;
    p->next = g.first;
    if (g.first)
        g.first->prev = p;
    g.first = p;
    ++live_;
    return p;
}

void LayerBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto* p = static_cast<Proxy*>(proxy);
    // Done before the slot is freed, or old pairs would point at whichever body takes it next.
    pairs_->removeOverlappingPairsContainingProxy(p, dispatcher);
    Group& g = groups_[static_cast<std::size_t>(p->group)];
    if (p->prev)
        p->prev->next = p->next;
    else
        g.first = p->next;
    if (p->next)
        p->next->prev = p->prev;
    p->prev = p->next = nullptr;
    p->inUse = false;
    p->m_clientObject = nullptr;
    free_.push_back(p);
    --live_;
}

void LayerBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* /*dispatcher*/) {
    auto* p = static_cast<Proxy*>(proxy);
    p->m_aabbMin = aabbMin;
    p->m_aabbMax = aabbMax;
    p->moved = true;
}

void LayerBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin,
                              btVector3& aabbMax) const {
    aabbMin = proxy->m_aabbMin;
    aabbMax = proxy->m_aabbMax;
}

void LayerBroadphase::rayTest(const btVector3& /*rayFrom*/, const btVector3& /*rayTo*/,
                              btBroadphaseRayCallback& rayCallback, const btVector3& /*aabbMin*/,
                              const btVector3& /*aabbMax*/) {
    // Every body is offered; the callback does the exact test.
    for (Proxy& p : proxies_)
        if (p.inUse)
            rayCallback.process(&p);
}

void LayerBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    // Walks the slots, not the groups, so freed ones with their old bounds must be skipped.
    for (Proxy& p : proxies_)
        if (p.inUse && TestAabbAgainstAabb2(aabbMin, aabbMax, p.m_aabbMin, p.m_aabbMax))
            callback.process(&p);
}

void LayerBroadphase::testPair(Proxy* a, Proxy* b, btDispatcher* dispatcher) {
    // Neither moved: whether they overlap is as it was.
    if (!a->moved && !b->moved)
        return;
    // Adding a pair already cached or removing one that is not there changes nothing, so no lookup
    // is needed first.
    if (overlap(*a, *b))
        pairs_->addOverlappingPair(a, b);
    else
        pairs_->removeOverlappingPair(a, b, dispatcher);
}

void LayerBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    for (const auto& [first, second] : meeting_) {
        Proxy* as = groups_[static_cast<std::size_t>(first)].first;
        if (first == second) {
            // Starting b after a tests a pair once and no body against itself: three bodies give
            // three tests.
            for (Proxy* a = as; a; a = a->next)
                for (Proxy* b = a->next; b; b = b->next)
                    testPair(a, b, dispatcher);
            continue;
        }
        Proxy* bs = groups_[static_cast<std::size_t>(second)].first;
        for (Proxy* a = as; a; a = a->next)
            for (Proxy* b = bs; b; b = b->next)
                testPair(a, b, dispatcher);
    }
    // Cleared after all group pairs are done: a body's group may appear in several, and clearing
    // early would hide its move from the later ones.
    for (Group& g : groups_)
        for (Proxy* p = g.first; p; p = p->next)
            p->moved = false;
}

void LayerBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    // No overall bounds are tracked, so the widest range is reported.
    aabbMin.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
    aabbMax.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
}

}  // namespace eng
