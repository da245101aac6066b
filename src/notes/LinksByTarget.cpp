#include "notes/LinksByTarget.hpp"

#include <optional>

#include "notes/LinkDestinations.hpp"
#include "notes/NoteReader.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

const std::vector<LinkSite> kNoSites;

}  // namespace

LinksByTarget::LinksByTarget(const NoteCollection& collection) {
  std::size_t index = 0;
  for (const auto& entry : collection) {
    const MarkdownFile& note = entry.Note.MarkdownFile;
    const std::vector<std::string> read = entry.Note.Lines.empty()
                                              ? GetStatusAndFrontMatterYamlEndLineNumbers(note.File).Lines
                                              : std::vector<std::string>{};
    const std::vector<std::string>& lines = entry.Note.Lines.empty() ? read : entry.Note.Lines;
    const fs::path folder = note.Directory;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find("](") == std::string::npos && lines[i].find("]:") == std::string::npos) continue;
      for (const LinkDestination& link : FindLinkDestinations(lines[i])) {
        const std::string_view destination = std::string_view(lines[i]).substr(link.Begin, link.End - link.Begin);
        const std::optional<fs::path> file = LocalFile(folder, destination);
        if (!file) continue;
        std::vector<LinkSite>& sites = Sites_[file->native()];
        if (sites.empty() || sites.back().Note != index || sites.back().Line != i) sites.push_back({index, i});
      }
    }
    ++index;
  }
}

const std::vector<LinkSite>& LinksByTarget::To(const std::string& file) const {
  const auto found = Sites_.find(file);
  return found == Sites_.end() ? kNoSites : found->second;
}

std::string FollowRenames(std::string_view line, const fs::path& folder, const Renames& renames) {
  std::string out(line);
  const std::vector<LinkDestination> links = FindLinkDestinations(line);
  // From the last to the first, so that the positions of those before stay valid.
  for (auto link = links.rbegin(); link != links.rend(); ++link) {
    const std::string_view destination = line.substr(link->Begin, link->End - link->Begin);
    const std::optional<fs::path> file = LocalFile(folder, destination);
    if (!file) continue;
    const auto renamed = renames.find(file->native());
    if (renamed == renames.end()) continue;
    out.replace(link->Begin, link->End - link->Begin, WithFileName(destination, renamed->second.filename().native()));
  }
  return out;
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
