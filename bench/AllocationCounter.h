#pragma once

// Heap allocations the process has made so far: every operator new (linking
// AllocationCounter.cpp into a program replaces it so that each one is counted) and every
// block SQLite takes from the heap.
long long allocationCount();
