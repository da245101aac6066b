#include <malloc.h>

#include "platform/HeapPolicy.hpp"

namespace Vorlinde::Platform {

void UseLeanHeap() {
  // Each thread would otherwise get a heap of its own that keeps what it freed, and large
  // blocks, once freed, would raise the size below which blocks stay in the heap.
  mallopt(M_ARENA_MAX, 2);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

}  // namespace Vorlinde::Platform
