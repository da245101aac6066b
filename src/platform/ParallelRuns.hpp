// Work split into runs of consecutive items, done side by side on the machine's cores.
#pragma once

#include <cstddef>
#include <functional>

namespace Vorlinde::Platform {

// How many workers `items` items merit when each should have at least `leastPerWorker`: at
// least 1, at most the number of cores.
std::size_t WorkerCount(std::size_t items, std::size_t leastPerWorker);

// Calls `work(run, begin, end)` once for each of `runs` runs, which split the items 0..items-1
// into consecutive ranges of nearly equal size in run order, each run on a thread of its own
// (the first on the calling thread). Returns when every run has returned. `work` must not
// throw: a run keeps its own failure for the caller to raise in run order.
void ForEachRun(std::size_t items, std::size_t runs,
                const std::function<void(std::size_t run, std::size_t begin, std::size_t end)>& work);

}  // namespace Vorlinde::Platform
