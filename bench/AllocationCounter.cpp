#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

long long allocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

// Every operator new of the process passes through here. GCC takes the malloc/free pair
// of a replaced operator new/delete for a mismatch.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    { extern void traceAlloc(); traceAlloc(); }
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
// TEMP TRACE
#include <execinfo.h>
#include <cstdio>
bool gTraceAllocs = false;
static void* gStacks[20000][10];
static int gStackCount = 0;
void traceAlloc() {
    if (!gTraceAllocs || gStackCount >= 20000) return;
    gTraceAllocs = false;
    void* buf[12];
    int n = backtrace(buf, 12);
    for (int i = 0; i < 10; ++i) gStacks[gStackCount][i] = (i + 1 < n) ? buf[i + 1] : nullptr;
    ++gStackCount;
    gTraceAllocs = true;
}
extern "C" char __executable_start;
void dumpAllocs() {
    FILE* f = std::fopen("/tmp/allocs.txt", "w");
    for (int s = 0; s < gStackCount; ++s) {
        for (int i = 0; i < 10; ++i) std::fprintf(f, "%lx ", (unsigned long)((char*)gStacks[s][i] - &__executable_start));
        std::fprintf(f, "\n");
    }
    std::fclose(f);
}
