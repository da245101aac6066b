// The method sorter over the real sources of the corpus and over generated sources of 2,000,
// 20,000 and 200,000 lines (100, 1,000 and 10,000 methods), one pass in memory and the whole
// task with its ten passes; the time should grow with the length of the file, not faster. The
// long-line cases hold lines of 30,000 characters. Run from the repository root (the corpus
// and the generator are found relative to it).
#include <benchmark/benchmark.h>
#include <spdlog/sinks/null_sink.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/TextFile.hpp"
#include "tools/HelperVSCodePossibleExtension.hpp"

namespace {

namespace fs = std::filesystem;
namespace HV = Vorlinde::Helpers::HelperVSCodePossibleExtension;
using Vorlinde::Platform::Logger;

const fs::path kCorpus = "../shared/corpus/csharp";
const fs::path kGenerator = "bench/gen_csharp.py";

Logger Quiet() { return Logger(std::make_shared<spdlog::sinks::null_sink_mt>()); }

fs::path Generated(int lines, int longLine) {
  const fs::path file = fs::temp_directory_path() /
                        ("vorlinde-bench-sorter-" + std::to_string(lines) + "-" + std::to_string(longLine) + ".cs");
  if (!fs::exists(file)) {
    const std::string command = "python3 " + kGenerator.string() + " " + file.string() + " --lines " +
                                std::to_string(lines) + " --methods " + std::to_string(lines / 20) + " --long-line " +
                                std::to_string(longLine) + " --seed 1";
    if (std::system(command.c_str()) != 0) std::abort();
  }
  return file;
}

// One pass over one file's lines as the task makes it: find, check, rebuild.
void OnePass(benchmark::State& state, const fs::path& file) {
  Logger logger = Quiet();
  const std::vector<std::string> lines = Vorlinde::Platform::ReadAllLines(file);
  std::size_t moved = 0;
  for (auto _ : state) {
    const std::vector<HV::Method> methods = HV::GetMethods(file, logger, lines);
    std::string why;
    const auto movable = HV::GetMovableMethods(lines, methods, why);
    if (movable) benchmark::DoNotOptimize(HV::GetSortedLines(lines, *movable));
    moved = movable ? movable->size() : 0;
  }
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["moved"] = static_cast<double>(moved);
}

// The whole task on a folder that holds a fresh copy of the file.
void WholeTask(benchmark::State& state, const fs::path& file) {
  Logger logger = Quiet();
  const fs::path folder = fs::temp_directory_path() / "vorlinde-bench-sorter-run";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(file, folder / file.filename());
    state.ResumeTiming();
    HV::Sort(logger, {folder.string()});
  }
  fs::remove_all(folder);
}

void Register() {
  for (const auto& entry : fs::recursive_directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".cs") continue;
    const fs::path file = entry.path();
    benchmark::RegisterBenchmark(("OnePass/corpus/" + file.filename().string()).c_str(), [file](benchmark::State& s) {
      OnePass(s, file);
    })->Unit(benchmark::kMillisecond);
  }
  for (const int lines : {2000, 20000, 200000}) {
    const fs::path file = Generated(lines, 0);
    benchmark::RegisterBenchmark(("OnePass/generated/" + std::to_string(lines)).c_str(), [file](benchmark::State& s) {
      OnePass(s, file);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("WholeTask/generated/" + std::to_string(lines)).c_str(),
                                 [file](benchmark::State& s) { WholeTask(s, file); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  const fs::path longLines = Generated(20000, 30000);
  benchmark::RegisterBenchmark("OnePass/generated/20000-with-30000-character-lines", [longLines](benchmark::State& s) {
    OnePass(s, longLines);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("WholeTask/generated/20000-with-30000-character-lines",
                               [longLines](benchmark::State& s) { WholeTask(s, longLines); })
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}

const bool kRegistered = (Register(), true);

}  // namespace
