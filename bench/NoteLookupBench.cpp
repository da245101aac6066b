// Reading a generated note tree into the collection and looking up every link of it, against
// reading the same files with `cat`. The trees are made once by the shared generator.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "notes/LinkLookup.hpp"
#include "notes/NoteCollection.hpp"

namespace {

namespace fs = std::filesystem;
namespace HM = Vorlinde::Helpers::HelperMarkdown;

// The generator lives beside the repository, where every clone finds it.
const char* kGenerator = VORLINDE_SHARED_DIR "/bench-data/gen_notes.py";

// Gives the folder of a tree with `notes` notes and generates it on first use. The count is part
// of the folder's name, so the sizes stay apart: 1000 gives "vorlinde-bench-notes-1000", generated
// with 5000 links.
fs::path Tree(int notes) {
  const fs::path root = fs::temp_directory_path() / ("vorlinde-bench-notes-" + std::to_string(notes));
  // The marker is made after the generator has succeeded, so a run that was cut short leaves a
  // folder without it, which is wiped and built again.
  if (!fs::exists(root / ".complete")) {
    fs::remove_all(root);
    const std::string command = std::string("python3 ") + kGenerator + " " + root.string() + " --notes " +
                                std::to_string(notes) + " --links " + std::to_string(notes * 5) + " --seed 1";
    if (std::system(command.c_str()) != 0) std::abort();
    std::system(("touch " + (root / ".complete").string()).c_str());
  }
  return root;
}

// The targets of the wiki links and of the relative Markdown links of one line.
template <typename Visit>
void ForEachTarget(const std::string& line, const std::string& directory, Visit visit) {
  // Searching on from open + 2 steps past the brackets just handled. "[[a|b]] [[c]]" visits "a"
  // and then "c"; an opening without a closing pair ends the scan.
  for (std::size_t open = line.find("[["); open != std::string::npos; open = line.find("[[", open + 2)) {
    const std::size_t close = line.find("]]", open);
    if (close == std::string::npos) break;
    const std::string inner = line.substr(open + 2, close - open - 2);
    visit(inner.substr(0, inner.find('|')));
  }
  const std::size_t middle = line.find("](");
  // The prefix test drops "https" as well. middle + 2 is at most the line's length, a position
  // compare accepts, so a line ending in "](" does not raise.
  if (middle == std::string::npos || line.compare(middle + 2, 4, "http") == 0) return;
  const std::size_t close = line.find(')', middle);
  if (close != std::string::npos) {
    // Resolved as text, without touching the disk: "../c.md" in directory "a/b" becomes "a/c.md".
    visit((fs::path(directory) / line.substr(middle + 2, close - middle - 2)).lexically_normal().string());
  }
}

// Each iteration reads the tree, builds the key map and looks up the targets; Tree runs before the
// loop, so generating is not timed.
void BM_CollectionAndAllLookups(benchmark::State& state) {
  const fs::path root = Tree(static_cast<int>(state.range(0)));
  const Vorlinde::Models::AppSettings settings("c", "note", {".git"}, {"http"}, "y", {}, {}, "w");
  const HM::Input input = HM::GetInput({root.string()});
  std::size_t found = 0, links = 0;
  for (auto _ : state) {
    const HM::NoteCollection collection = HM::GetRelativeToCollection(settings, input, false);
    const HM::LinkKeyMap map = HM::GetKeyValuePairs(collection);
    for (const auto& entry : collection) {
      for (const std::string& line : entry.Note.Lines) {
        ForEachTarget(line, entry.Note.MarkdownFile.Directory, [&](const std::string& target) {
          ++links;
          if (HM::GetRelativePath(map, entry.Note.MarkdownFile, target).RelativePath) ++found;
        });
      }
    }
  }
  // The counts run on over all iterations and kAvgIterations divides them by the iteration count:
  // 3 passes over 5000 links add up to 15000 and are reported as 5000.
  state.counters["links"] = benchmark::Counter(static_cast<double>(links), benchmark::Counter::kAvgIterations);
  state.counters["found"] = benchmark::Counter(static_cast<double>(found), benchmark::Counter::kAvgIterations);
}

// The two halves apart, to see which one grows faster than the tree.
void BM_CollectionOnly(benchmark::State& state) {
  const fs::path root = Tree(static_cast<int>(state.range(0)));
  const Vorlinde::Models::AppSettings settings("c", "note", {".git"}, {"http"}, "y", {}, {}, "w");
  const HM::Input input = HM::GetInput({root.string()});
  for (auto _ : state) benchmark::DoNotOptimize(HM::GetRelativeToCollection(settings, input, false).Size());
}

void BM_LookupsOnly(benchmark::State& state) {
  const fs::path root = Tree(static_cast<int>(state.range(0)));
  const Vorlinde::Models::AppSettings settings("c", "note", {".git"}, {"http"}, "y", {}, {}, "w");
  // Built before the loop, so reading the notes stays out of the measured time.
  const HM::NoteCollection collection = HM::GetRelativeToCollection(settings, HM::GetInput({root.string()}), false);
  for (auto _ : state) {
    // Rebuilt in each iteration, so the cost of the map counts as part of the lookups.
    const HM::LinkKeyMap map = HM::GetKeyValuePairs(collection);
    for (const auto& entry : collection) {
      for (const std::string& line : entry.Note.Lines) {
        ForEachTarget(line, entry.Note.MarkdownFile.Directory, [&](const std::string& target) {
          benchmark::DoNotOptimize(HM::GetRelativePath(map, entry.Note.MarkdownFile, target));
        });
      }
    }
  }
}

// The work happens in child processes, whose processor time is not the benchmark thread's own, so
// real time is the figure to compare.
void BM_CatTree(benchmark::State& state) {
  const fs::path root = Tree(static_cast<int>(state.range(0)));
  // NUL separators keep file names with spaces whole. The status the shell returns is that of
  // xargs, the last command of the pipe.
  const std::string command = "find " + root.string() + " -name '*.md' -print0 | xargs -0 cat > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
  }
}

// 1,000 notes fit in the processor's caches and 10,000 do not; from 10,000 to 100,000 both
// sizes are out of cache, so that step shows how the cost grows with the tree.
BENCHMARK(BM_CatTree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CollectionOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LookupsOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CollectionAndAllLookups)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
