/*
 * Divides a count of items into consecutive index ranges and runs a callback over each, the
 * calling thread taking the first range itself.
 */
#include "platform/ParallelRuns.hpp"

#include <algorithm>
#include <thread>
#include <vector>

namespace Vorlinde::Platform {

std::size_t WorkerCount(std::size_t items, std::size_t leastPerWorker) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(items / std::max<std::size_t>(leastPerWorker, 1), 1, cores);
}

void ForEachRun(std::size_t items, std::size_t runs,
                const std::function<void(std::size_t run, std::size_t begin, std::size_t end)>& work) {
  runs = std::max<std::size_t>(runs, 1);
  // Rounding down leaves no gap or overlap: 10 items in 3 runs give 0 to 3, 3 to 6 and 6 to 10.
  const auto bounds = [&](std::size_t run) { return items * run / runs; };
  std::vector<std::jthread> workers;
  workers.reserve(runs - 1);
  for (std::size_t run = 1; run < runs; ++run) {
    workers.emplace_back([&work, run, begin = bounds(run), end = bounds(run + 1)] { work(run, begin, end); });
  }
  work(0, bounds(0), bounds(1));
}

}  // namespace Vorlinde::Platform
