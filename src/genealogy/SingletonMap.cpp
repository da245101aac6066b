#include "genealogy/SingletonMap.hpp"

#include <map>

#include "platform/FileSystem.hpp"
#include "platform/LineReader.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace fs = std::filesystem;

namespace {

// The only line of `file`, or nothing when it has none or more than one.
std::optional<std::string> OnlyLine(const fs::path& file) {
  Platform::LineReader reader(file);
  std::string first, second;
  if (!reader.Next(first) || reader.Next(second)) return std::nullopt;
  return first;
}

}  // namespace

void SingletonMap::Append(const std::string& key, const std::string& value) {
  Entry& entry = Entries_[key];
  if (entry.Seen.insert(value).second) entry.Values.push_back(value);
}

const std::vector<std::string>* SingletonMap::Find(std::string_view key) const {
  const auto at = Entries_.find(std::string(key));
  return at == Entries_.end() ? nullptr : &at->second.Values;
}

SingletonMap GetTxtFileCollection(const Input& input) {
  SingletonMap map;
  if (!input.SingletonDirectory || !Platform::IsRealDirectory(*input.SingletonDirectory)) return map;
  // Many files share a parent; its folders are listed once.
  std::map<fs::path, std::vector<std::string>> foldersOfParent;
  for (const fs::path& file :
       Platform::GetFiles(*input.SingletonDirectory, "*.txt", Platform::SearchDepth::AllLevels)) {
    const fs::path folder = file.parent_path();
    const fs::path parent = folder.parent_path();
    if (folder.empty() || parent.empty() || folder == parent) continue;
    const std::optional<std::string> line = OnlyLine(file);
    if (!line) continue;
    auto [at, added] = foldersOfParent.try_emplace(parent);
    if (added) {
      for (const fs::path& sibling : Platform::GetDirectories(parent))
        at->second.push_back(sibling.filename().string());
    }
    const std::string name = folder.filename().string();
    map.Append(name, *line);
    for (const std::string& sibling : at->second) map.Append(name, sibling);
    for (const std::string& sibling : at->second) {
      if (sibling == name) {
        map.Append(sibling, *line);  // its own values are already there
        continue;
      }
      const std::vector<std::string> values = *map.Find(name);
      for (const std::string& value : values) map.Append(sibling, value);
      map.Append(sibling, *line);
    }
  }
  return map;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
