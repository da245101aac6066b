// The output files of key G on a generated tree of 100,000 persons and 40,000 families: the JSON
// files (written beside the GEDCOM parts, as the task does, with the read-back of "people.json")
// and the GEDCOM parts alone. The tree is read once; each iteration writes every file again.
#include <benchmark/benchmark.h>
#include <spdlog/sinks/ostream_sink.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <sstream>
#include <string>

#include "genealogy/Families.hpp"
#include "genealogy/GedcomCollections.hpp"
#include "genealogy/GedcomWriter.hpp"
#include "genealogy/GenealogyInput.hpp"
#include "genealogy/JsonOutputs.hpp"
#include "genealogy/PersonKeys.hpp"
#include "genealogy/PersonReader.hpp"
#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace {

namespace fs = std::filesystem;
namespace HG = Vorlinde::Helpers::HelperGenealogicalDataCommunication;

// The generator sits beside this file in the repository.
const fs::path kGenerator = fs::path(__FILE__).parent_path() / "gen_gedcom.py";

// Built on the first call and kept until exit, so the key building in Generated() and the timed
// JSON writing share one object.
const Vorlinde::Models::AppSettings& Settings() {
  static const Vorlinde::Models::AppSettings settings("c", "note", {".git"}, {"http"}, "yyyy-MM-dd_HH-mm", {U'a'},
                                                      {U'*'}, "w");
  return settings;
}

// The members refer to one another, so the tree is filled in place on the heap and not moved: the
// sink in Logger keeps a reference to Log, and each row of Families points at its person in
// Persons.
struct Tree {
  HG::Input Input;
  HG::GenealogicalDataCommunicationCollections Split;
  HG::Persons Persons;
  HG::Collections Keys;  // the family rows view its names
  Vorlinde::Models::TextStore FamilyTexts;
  std::vector<HG::Family> Families;
  std::ostringstream Log;
  // Declared after Log because members are destroyed in reverse order, so the logger goes before
  // the stream it writes to.
  Vorlinde::Platform::Logger Logger{std::make_shared<spdlog::sinks::ostream_sink_st>(Log)};
};

Tree& Generated() {
  static const std::unique_ptr<Tree> tree = [] {
    const fs::path folder = fs::temp_directory_path() / "vorlinde-bench-writers" / "Tree";
    // A file left by an earlier run is used again, so other counts in the command below take
    // effect only once that file is deleted.
    if (!fs::exists(folder / "Tree.ged")) {
      fs::create_directories(folder);
      const std::string command = "python3 " + kGenerator.string() + " " + (folder / "Tree.ged").string() +
                                  " --persons 100000 --families 40000";
      if (std::system(command.c_str()) != 0) std::abort();
    }
    auto built = std::make_unique<Tree>();
    built->Input = HG::GetInput({folder.string()});
    built->Split = HG::GetGenealogicalDataCommunicationCollections(built->Input);
    built->Persons = HG::GetPeople(built->Input, built->Split);
    built->Keys = HG::GetCollections(Settings(), built->Persons);
    // This comes last because the rows need the split lines, the persons and the three maps.
    // FamilyTexts takes over the texts made for the rows, such as the index "0007" for family
    // block 7.
    built->Families =
        HG::GetFamilyCollection(built->Split.FamilyGroupLines, built->Persons, built->FamilyTexts,
                                built->Keys.IdToPersonKey, built->Keys.IdToName, built->Keys.IdToGivenName);
    return built;
  }();
  return *tree;
}

void BM_JsonFilesAndGedcomParts(benchmark::State& state) {
  // Fetched before the loop, so generating and reading the tree stay out of the measured time.
  Tree& tree = Generated();
  for (auto _ : state) {
    Vorlinde::Platform::PreparedFiles parts;
    // launch::async starts the preparation on a thread of its own, so it overlaps with the JSON
    // writing below instead of waiting for get().
    auto preparing = std::async(std::launch::async, [&] {
      return HG::PrepareGenealogicalDataCommunicationCollections(tree.Logger, tree.Input, tree.Split, tree.Persons);
    });
    // The callback may run only once per iteration, since get() empties the future. It blocks
    // until the parts are prepared and rethrows an exception from that thread.
    HG::WriteJsonFiles(Settings(), tree.Input, tree.Split, tree.Persons, tree.Families, [&] {
      parts = preparing.get();
      parts.Settle();
    });
    // Reached only when the JSON writing has returned; an exception there skips the commit.
    parts.CommitInOrder();
  }
}
// Real time is reported because CPU time would by default count the main thread alone and miss the
// preparing one.
BENCHMARK(BM_JsonFilesAndGedcomParts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_GedcomParts(benchmark::State& state) {
  Tree& tree = Generated();
  for (auto _ : state) {
    HG::WriteGenealogicalDataCommunicationCollections(tree.Logger, tree.Input, tree.Split, tree.Persons);
  }
}
BENCHMARK(BM_GedcomParts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
