// How the C library's allocator takes memory from the system, set once at start.
#pragma once

namespace app {

// Has blocks below 32 MiB come from the heap, where memory freed earlier in
// the process is used again, rather than each mapped fresh from the system.
void KeepLargeBlocksOnTheHeap();

}  // namespace app
