#include "app/allocator_setup.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

void KeepLargeBlocksOnTheHeap() {
#if defined(__GLIBC__)
  // glibc maps each block from 128 KiB up on its own and unmaps it when it is
  // freed, raising that limit only to the size of the blocks freed so far. A
  // large drawing's arrays grow by doubling (the undo journal of a run, the
  // grid, a save's batches), so every step took pages fresh from the system,
  // which the kernel must fault in and clear, while the step before was given
  // back. Below 32 MiB (the most glibc allows) blocks now come from the heap
  // and reuse what was freed there.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace app
