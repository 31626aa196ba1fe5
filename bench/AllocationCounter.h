#pragma once

// Heap allocations the process has made so far. Linking AllocationCounter.cpp into a program
// replaces its operator new so that every allocation is counted.
long long allocationCount();
