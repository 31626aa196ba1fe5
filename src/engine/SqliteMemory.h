#pragma once

namespace eng::sqlite_memory {

// SQLite's memory: blocks it frees are kept by size class and handed out again, so a store
// write in play (which works in a few small blocks) takes nothing new from the heap once the
// first writes have been made. Installed before SQLite starts; once SQLite has started (a
// connection was opened elsewhere first) it keeps its own allocator and this does nothing.
// Returns whether SQLite uses this memory.
bool install();
// Blocks taken from the system heap for SQLite so far (the benchmarks count them).
long long blocksTaken();

}  // namespace eng::sqlite_memory
