#include "tools/HelperFindReplace.hpp"

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/CharacterClass.hpp"
#include "platform/FileSystem.hpp"
#include "platform/OptionPairs.hpp"
#include "platform/Regex.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperFindReplace {

namespace {

namespace fs = std::filesystem;

struct FindReplacePair {
  std::string Alias;
  std::string Replacement;
};

// Net service names, alone or as a list ("N2, N2.world"). Anything else before the first "="
// ("    (ADDRESS ", "") belongs to the body of an entry; letting it take part would put one
// entry's line over the continuation lines of every entry in the tree.
const Platform::Regex& AliasNames() {
  static const Platform::Regex names(R"(^\s*[A-Za-z0-9_$#.\-]+(\s*,\s*[A-Za-z0-9_$#.\-]+)*\s*$)");
  return names;
}

// The part before the first "=" of a line that holds at least two of them and whose part is
// made of alias names; nothing for any other line.
std::optional<std::string_view> AliasPart(std::string_view line) {
  const std::size_t first = line.find('=');
  if (first == std::string_view::npos || line.find('=', first + 1) == std::string_view::npos) return std::nullopt;
  const std::string_view part = line.substr(0, first);
  if (!AliasNames().IsMatch(part)) return std::nullopt;
  return part;
}

std::optional<fs::path> GetTnsNamesOraFile(const std::vector<std::string>& args) {
  const auto options = Platform::ReadOptionPairs(args);
  const auto reference = options.find('t');
  if (reference == options.end()) return std::nullopt;
  if (reference->second.empty()) return fs::path();
  return fs::absolute(reference->second);
}

std::vector<FindReplacePair> GetFindReplace(const fs::path& tnsNamesOraFile) {
  std::vector<FindReplacePair> pairs;
  for (const std::string& line : Platform::ReadAllLines(tnsNamesOraFile)) {
    if (const auto part = AliasPart(line)) pairs.push_back({std::string(Platform::TrimWhiteSpace(*part)), line});
  }
  return pairs;
}

// The reference file is only read, so a link to it counts.
bool ReferenceFileExists(const std::optional<fs::path>& file) {
  return file && !file->empty() && Platform::IsRegularFileBehindLinks(*file);
}

// Replaces the alias lines of `lines` in place; true when one changed.
bool ReplaceAliasLines(std::vector<std::string>& lines, const std::vector<FindReplacePair>& pairs) {
  bool changed = false;
  for (std::string& line : lines) {
    const auto part = AliasPart(line);
    if (!part) continue;
    const std::string firstPart(*part);
    for (const FindReplacePair& pair : pairs) {
      if (firstPart.find(pair.Alias) == std::string::npos || line == pair.Replacement) continue;
      line = pair.Replacement;
      changed = true;
    }
  }
  return changed;
}

void FindReplace(Platform::Logger& logger, const std::vector<fs::path>& files,
                 const std::vector<FindReplacePair>& pairs) {
  for (const fs::path& file : files) {
    const Platform::DecodedText text = Platform::ReadText(file);
    if (!text.Valid) {
      logger.Warning("<{file}> is not valid text and stays as it is", file);
      continue;
    }
    std::vector<std::string> lines = Platform::SplitLines(text.Text);
    if (!ReplaceAliasLines(lines, pairs)) continue;
    logger.Information("{file}", file);
    Platform::WriteAllText(file, Platform::TerminateLines(lines));
  }
}

}  // namespace

void UpdateTnsNames(Platform::Logger& logger, const std::vector<std::string>& args) {
  const std::optional<fs::path> tnsNamesOraFile = GetTnsNamesOraFile(args);
  std::vector<FindReplacePair> pairs;
  if (!ReferenceFileExists(tnsNamesOraFile)) {
    logger.Information("<{tnsNamesOraFile}> doesn't exist!", tnsNamesOraFile.value_or(fs::path()));
  } else {
    pairs = GetFindReplace(*tnsNamesOraFile);
  }
  if (pairs.empty()) {
    logger.Information("Count == {count}", 0);
    return;
  }
  const std::vector<fs::path> files =
      Platform::GetFiles(args.front(), "tnsNames.ora", Platform::SearchDepth::AllLevels);
  if (files.empty()) {
    logger.Information("Length == {length}", 0);
    return;
  }
  FindReplace(logger, files, pairs);
}

}  // namespace Vorlinde::Helpers::HelperFindReplace
