#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/SqliteMemory.h"

namespace {
std::atomic<long long> gAllocations{0};

// Bullet's own arrays and objects, counted as they come from the heap. Set before main, so
// before Bullet allocates anything.
void* bulletAlloc(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void bulletFree(void* p) {
    std::free(p);
}
[[maybe_unused]] const bool kBulletCounted =
    (btAlignedAllocSetCustom(bulletAlloc, bulletFree), true);
}  // namespace

long long allocationCount() {
    return gAllocations.load(std::memory_order_relaxed) + eng::sqlite_memory::blocksTaken();
}

// Every operator new of the process passes through here. GCC takes the malloc/free pair
// of a replaced operator new/delete for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
