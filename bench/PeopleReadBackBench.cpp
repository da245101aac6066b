// The read-back check of people.json as key G writes it for a generated GEDCOM file of 100,000
// persons and 40,000 families: the parallel check against the sequential strict reader alone.
// The tree is made once by the repository's generator and the program of this build.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "genealogy/PersonJsonReader.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kGenerator = fs::path(__FILE__).parent_path() / "gen_gedcom.py";

// people.json of key G's run on the generated file, made when it is missing.
fs::path PeopleJson(int persons, int families) {
  const fs::path root = fs::temp_directory_path() / ("vorlinde-bench-people-" + std::to_string(persons));
  const fs::path people = root / "Tree" / "Tree" / "people.json";
  if (!fs::exists(root / ".complete")) {
    fs::remove_all(root);
    fs::create_directories(root / "Tree");
    const std::string generate = "python3 '" + kGenerator.string() + "' '" + (root / "Tree" / "Tree.ged").string() +
                                 "' --persons " + std::to_string(persons) + " --families " + std::to_string(families);
    const std::string run =
        "env TZ=UTC LANG=C.UTF-8 Company=Bench DefaultNoteType=note ExcludeDirectoryNames__0=.git "
        "ExcludeSchemes__0=http PersonBirthdayFormat=yyyy-MM-dd_HH-mm PersonCharacters=abc 'PersonTitleFilters=*' "
        "WorkingDirectoryName=Vorlinde '" VORLINDE_EXE "' '" +
        (root / "Tree").string() + "' G s >/dev/null";
    if (std::system(generate.c_str()) != 0 || std::system(run.c_str()) != 0 || !fs::exists(people)) std::abort();
    std::ofstream(root / ".complete") << "made\n";
  }
  return people;
}

// The argument is the size of the pieces, in KiB; the program uses the default of 256 KiB.
void BM_CheckPeopleFile(benchmark::State& state) {
  const fs::path people = PeopleJson(100000, 40000);
  const auto pieceBytes = static_cast<std::size_t>(state.range(0)) << 10;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Vorlinde::Models::CheckPeopleFile(people, people.string(), pieceBytes));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(people)));
}
BENCHMARK(BM_CheckPeopleFile)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadPeopleSequential(benchmark::State& state) {
  const fs::path people = PeopleJson(100000, 40000);
  for (auto _ : state) {
    std::ifstream input(people, std::ios::binary);
    Vorlinde::Models::ReadPeople(input, people.string(), nullptr);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(people)));
}
BENCHMARK(BM_ReadPeopleSequential)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
