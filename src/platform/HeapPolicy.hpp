// How the process takes its memory from the system.
#pragma once

namespace Vorlinde::Platform {

// Makes memory that the tasks free go back to the system rather than stay with the process:
// the threads share at most two heaps, and blocks of 256 KiB or more are taken from the system
// and given back to it one by one. Call once, before any other thread starts.
void UseLeanHeap();

}  // namespace Vorlinde::Platform
