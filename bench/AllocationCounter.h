#pragma once

// Heap allocations the process has made so far: every operator new (linking
// AllocationCounter.cpp into a program replaces it so that each one is counted), every
// allocation of Bullet's and every block SQLite takes from the heap.
long long allocationCount();
