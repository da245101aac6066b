#include "tools/HelperILMerge.hpp"

#include <string>
#include <vector>

#include "platform/Error.hpp"
#include "platform/FileCopy.hpp"
#include "platform/FileSystem.hpp"
#include "platform/FixedLocations.hpp"
#include "platform/Process.hpp"
#include "tools/HelperStart.hpp"

namespace Vorlinde::Helpers::HelperILMerge {

namespace {

namespace fs = std::filesystem;

constexpr const char* kToolName = "ILMerge.exe";

fs::path ToolFile() { return Platform::LocalApplicationDataDirectory() / "OlmarApps" / "ILMerge" / kToolName; }

// The copy is refreshed whenever its time differs from the tool's, newer or older, so that
// going back to an earlier tool takes effect too.
void BringCopy(const fs::path& tool, const fs::path& copy) {
  std::error_code missing;
  if (!fs::is_regular_file(tool, missing)) {
    throw Platform::Error(Platform::ErrorKind::InputOutput, "The merge tool '" + tool.string() + "' doesn't exist!");
  }
  if (!Platform::EntryExists(copy)) {
    Platform::CopyFile(tool, copy, false);
  } else if (Platform::Ticks(Platform::GetLastWriteTime(fs::canonical(tool))) !=
             Platform::Ticks(Platform::GetLastWriteTime(copy))) {
    Platform::CopyFile(tool, copy, true);
  }
}

// Each piece is its own argument: a library name with a blank, a quote or a leading "-" reaches
// the tool whole and is never read as an option.
std::vector<std::string> MergeArguments(const std::string& name, const fs::path& mainLibrary,
                                        const std::vector<fs::path>& libraries) {
  std::vector<std::string> arguments{"/allowDup", "/target:library", "/out:" + name + ".all.dll"};
  for (const fs::path& library : libraries) {
    if (library.native() != mainLibrary.native()) arguments.push_back(library.filename().string());
  }
  return arguments;
}

}  // namespace

bool ILMerge(const fs::path& folder) {
  const std::string name = folder.filename().string();
  const fs::path absoluteFolder = fs::absolute(folder);
  const std::vector<fs::path> libraries = Platform::GetFiles(folder, "*.dll");
  const fs::path mainLibrary = folder / (name + ".dll");
  const fs::path outputFile = folder / (name + ".err");
  const fs::path copy = absoluteFolder / kToolName;
  BringCopy(ToolFile(), copy);

  Platform::ProcessStartInfo startInfo;
  startInfo.FileName = copy.string();
  startInfo.Arguments = MergeArguments(name, mainLibrary, libraries);
  startInfo.WorkingDirectory = absoluteFolder;
  return HelperStart::Start({"Error", "Conflict", "error:"}, {"success"}, startInfo, outputFile);
}

}  // namespace Vorlinde::Helpers::HelperILMerge
