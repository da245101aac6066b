// Key B (a listing of every file at all levels into "Files.txt") against `find DIR -type f > list` on
// the same tree. The tree is the one bench/listing_vs_find.sh generates, named by
// VORLINDE_BENCH_TREE.
#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/Logger.hpp"
#include "tools/HelperSaveOrCopyContents.hpp"

namespace {

namespace fs = std::filesystem;

fs::path Tree() {
  const char* tree = std::getenv("VORLINDE_BENCH_TREE");
  if (tree == nullptr || !fs::is_directory(tree))
    throw std::runtime_error("set VORLINDE_BENCH_TREE to a generated tree");
  return tree;
}

// The listing prompt reads standard input; each run gets its answer through a pipe.
void AnswerNextPrompt(char answer) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  if (write(fds[1], &answer, 1) != 1) throw std::runtime_error("write failed");
  close(fds[1]);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
}

void BM_KeyBFiles(benchmark::State& state) {
  const fs::path tree = Tree();
  Vorlinde::Platform::Logger logger(std::make_shared<spdlog::sinks::null_sink_mt>());
  for (auto _ : state) {
    state.PauseTiming();
    AnswerNextPrompt('F');
    state.ResumeTiming();
    Vorlinde::Helpers::HelperSaveOrCopyContents::SaveOrCopyContents(logger, tree, Vorlinde::Platform::ConsoleKey::B);
  }
}
BENCHMARK(BM_KeyBFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_FindToList(benchmark::State& state) {
  const fs::path tree = Tree();
  const std::string command =
      "find '" + tree.string() + "' -type f > '" + (tree.parent_path() / "find-list").string() + "'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
  }
}
BENCHMARK(BM_FindToList)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// Both in each iteration, one right after the other, so that the load of a shared machine
// weighs on them alike; the counter "ratio" is key B's time over find's.
void BM_KeyBOverFind(benchmark::State& state) {
  const fs::path tree = Tree();
  const std::string command =
      "find '" + tree.string() + "' -type f > '" + (tree.parent_path() / "find-list").string() + "'";
  Vorlinde::Platform::Logger logger(std::make_shared<spdlog::sinks::null_sink_mt>());
  std::chrono::duration<double> listing{0}, find{0};
  for (auto _ : state) {
    AnswerNextPrompt('F');
    const auto start = std::chrono::steady_clock::now();
    Vorlinde::Helpers::HelperSaveOrCopyContents::SaveOrCopyContents(logger, tree, Vorlinde::Platform::ConsoleKey::B);
    const auto middle = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("find failed");
    listing += middle - start;
    find += std::chrono::steady_clock::now() - middle;
  }
  state.counters["ratio"] = listing.count() / find.count();
}
BENCHMARK(BM_KeyBOverFind)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5);

}  // namespace
