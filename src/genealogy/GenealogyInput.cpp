#include "genealogy/GenealogyInput.hpp"

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/OptionPairs.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace fs = std::filesystem;

namespace {

fs::path FullPath(const std::string& text) { return fs::absolute(fs::path(text)).lexically_normal(); }

// The name of a folder given with a trailing separator is the component before it.
fs::path WithoutTrailingSeparator(fs::path path) {
  while (!path.has_filename() && path.has_parent_path() && path != path.root_path()) path = path.parent_path();
  return path;
}

}  // namespace

Input GetInput(const std::vector<std::string>& args) {
  if (args.empty()) throw Platform::Error(Platform::ErrorKind::NullReference, "args");
  Input input;
  const fs::path folder = WithoutTrailingSeparator(FullPath(args.front()));
  const std::string name = folder.filename().string();
  const std::vector<fs::path> files = Platform::GetFiles(folder, name + ".ged", Platform::SearchDepth::TopOnly);
  if (files.size() == 1) input.GenealogicalDataCommunicationFile = files.front();
  input.GenealogicalDataCommunicationDirectory = folder / name;
  Platform::CreateDirectories(input.GenealogicalDataCommunicationDirectory);
  for (const auto& [letter, value] : Platform::ReadOptionPairs(args)) {
    if (letter == 's') input.SingletonDirectory = FullPath(value);
    if (letter == 'd') input.Destination = FullPath(value);
  }
  if (input.Destination) {
    const fs::path root = input.Destination->root_path();
    if (root.empty() || !Platform::IsRealDirectory(root)) {
      throw Platform::Error(Platform::ErrorKind::NotSupported,
                            "This method requires frontMatterYamlLines valid -d path <" + root.string() + ">!");
    }
    Platform::CreateDirectories(*input.Destination);
  }
  return input;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
