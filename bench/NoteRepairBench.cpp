// Note repair (key M) over generated note trees: the first run on a fresh copy of the tree,
// and a run on a tree that earlier runs left with nothing to change, against reading the same
// notes with `cat`. The trees are made once by the shared generator.
#include <benchmark/benchmark.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "notes/MarkdownWikiLinkVerification.hpp"
#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace {

namespace fs = std::filesystem;
namespace HM = Vorlinde::Helpers::HelperMarkdown;

// The generator lives beside the repository, where every clone finds it.
const char* kGenerator = VORLINDE_SHARED_DIR "/bench-data/gen_notes.py";

const Vorlinde::Models::AppSettings& Settings() {
  static const Vorlinde::Models::AppSettings settings("c", "note", {".git"}, {"http"}, "y", {}, {}, "w");
  return settings;
}

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::abort();
}

// The untouched generated tree of `notes` notes with five links each.
fs::path Pristine(int notes) {
  const fs::path root = fs::temp_directory_path() / ("vorlinde-bench-repair-" + std::to_string(notes));
  if (!fs::exists(root / ".complete")) {
    fs::remove_all(root);
    Run(std::string("python3 ") + kGenerator + " " + (root / "tree").string() + " --notes " + std::to_string(notes) +
        " --links " + std::to_string(notes * 5) + " --seed 1");
    Run("touch " + (root / ".complete").string());
  }
  return root / "tree";
}

fs::path FreshCopy(int notes, const std::string& purpose) {
  const fs::path copy = fs::temp_directory_path() / ("vorlinde-bench-repair-" + std::to_string(notes) + "-" + purpose);
  fs::remove_all(copy);
  Run("cp -a " + Pristine(notes).string() + " " + copy.string());
  return copy;
}

// Runs note repair on `tree` and tells whether it wrote any note.
bool Repair(const fs::path& tree) {
  std::ostringstream log;
  Vorlinde::Platform::Logger logger(std::make_shared<spdlog::sinks::ostream_sink_st>(log));
  HM::MarkdownWikiLinkVerification(Settings(), logger, {tree.string()});
  return log.str().find("were updated") != std::string::npos;
}

void BM_FirstRun(benchmark::State& state) {
  const int notes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path tree = FreshCopy(notes, "first");
    state.ResumeTiming();
    Repair(tree);
  }
}

// A tree settled by earlier runs: the second run of a person who repaired it once.
const fs::path& Settled(int notes) {
  static std::map<int, fs::path> settled;
  auto [where, added] = settled.try_emplace(notes);
  if (added) {
    where->second = FreshCopy(notes, "settled");
    for (int run = 0; run < 5 && Repair(where->second); ++run) {
    }
    if (Repair(where->second)) std::abort();  // it must change nothing now
  }
  return where->second;
}

void BM_RunWithNothingToChange(benchmark::State& state) {
  const fs::path& tree = Settled(static_cast<int>(state.range(0)));
  for (auto _ : state) Repair(tree);
}

void BM_CatTree(benchmark::State& state) {
  const fs::path& tree = Settled(static_cast<int>(state.range(0)));
  const std::string command = "find " + tree.string() + " -name '*.md' -print0 | xargs -0 cat > /dev/null";
  for (auto _ : state) Run(command);
}

BENCHMARK(BM_FirstRun)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatTree)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RunWithNothingToChange)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
