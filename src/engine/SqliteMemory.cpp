/*
 * Gives SQLite an allocator that recycles blocks by power-of-two size class. take() serves a
 * request from the free list of its class or from malloc, and give() puts the block back on that
 * list. The size stored ahead of each payload tells give() and resize() what they hold. The lists
 * are shared under one mutex, while the heap calls run outside it.
 */
#include "engine/SqliteMemory.h"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace eng::sqlite_memory {

namespace {

// Classes of 16 << k bytes; a larger block goes to the heap and back each time.
constexpr int kClasses = 13;  // up to 64 KiB
constexpr std::size_t kSmallest = 16;
// Each block starts with its size, so the payload stays 16-byte aligned.
constexpr std::size_t kHeader = 16;

struct FreeBlock {
    FreeBlock* next;
};

struct Pools {
    std::mutex mutex;
    FreeBlock* free[kClasses] = {};
    std::atomic<long long> taken{0};
};

Pools& pools() {
    // Never destroyed: SQLite may free blocks during other static destructors.
    static Pools* p = new Pools();
    return *p;
}

int classOf(std::size_t bytes) {
    std::size_t size = kSmallest;
    for (int k = 0; k < kClasses; ++k, size <<= 1) {
        if (bytes <= size)
            return k;
    }
    return -1;
}

std::size_t classSize(int k) {
    return kSmallest << k;
}

// 100 bytes become 128 (class 3); above 64 KiB the size only goes up to a multiple of 16, so 70001
// becomes 70016.
std::size_t roundUp(std::size_t bytes) {
    const int k = classOf(bytes);
    return k < 0 ? (bytes + 15) / 16 * 16 : classSize(k);
}

void* take(int bytes) {
    if (bytes <= 0)
        return nullptr;
    const std::size_t size = roundUp(static_cast<std::size_t>(bytes));
    const int k = classOf(size);
    Pools& p = pools();
    if (k >= 0) {
        std::lock_guard lock(p.mutex);
        if (FreeBlock* b = p.free[k]) {
            p.free[k] = b->next;
            return b;
        }
    }
    auto* raw = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!raw)
        return nullptr;
    p.taken.fetch_add(1, std::memory_order_relaxed);
    std::memcpy(raw, &size, sizeof size);
    return raw + kHeader;
}

std::size_t sizeOf(void* block) {
    std::size_t size = 0;
    std::memcpy(&size, static_cast<unsigned char*>(block) - kHeader, sizeof size);
    return size;
}

void give(void* block) {
    if (!block)
        return;
    const int k = classOf(sizeOf(block));
    if (k < 0 || classSize(k) != sizeOf(block)) {
        std::free(static_cast<unsigned char*>(block) - kHeader);
        return;
    }
    Pools& p = pools();
    std::lock_guard lock(p.mutex);
    // The link overwrites the payload, not the header, so the stored size is still right when the
    // block is handed out again.
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[k];
    p.free[k] = b;
}

void* resize(void* block, int bytes) {
    if (!block)
        return take(bytes);
    const std::size_t have = sizeOf(block);
    // A block that is large enough is kept, also when shrinking: one of 128 bytes serves any size
    // from 1 to 128 in place.
    if (bytes > 0 && static_cast<std::size_t>(bytes) <= have)
        return block;
    void* grown = take(bytes);
    // On failure the old block stays untouched and still belongs to the caller.
    if (!grown)
        return nullptr;
    std::memcpy(grown, block, have);
    give(block);
    return grown;
}

int size(void* block) {
    return block ? static_cast<int>(sizeOf(block)) : 0;
}

int roundup(int bytes) {
    return static_cast<int>(roundUp(static_cast<std::size_t>(bytes > 0 ? bytes : 1)));
}

int init(void*) {
    return SQLITE_OK;
}

void shutdown(void*) {}

}  // namespace

// The configuration is tried once, and later calls return that first result.
bool install() {
    static const bool installed = [] {
        static const sqlite3_mem_methods methods = {take,    give, resize,   size,
                                                    roundup, init, shutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

long long blocksTaken() {
    return pools().taken.load(std::memory_order_relaxed);
}

}  // namespace eng::sqlite_memory
