#include "notes/LinksByTarget.hpp"

#include <algorithm>
#include <optional>

#include "notes/LinkDestinations.hpp"
#include "notes/NoteReader.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

const std::vector<LinkSite> kNoSites;

// Calls `visit` with the inside of each wiki link "[[inside]]" of the line and its position.
template <typename Visit>
void ForEachWikiLink(std::string_view line, Visit visit) {
  for (std::size_t open = line.find("[["); open != std::string_view::npos; open = line.find("[[", open + 2)) {
    const std::size_t close = line.find("]]", open + 2);
    if (close == std::string_view::npos) return;
    visit(open + 2, close);
    open = close;
  }
}

void AddSite(std::vector<LinkSite>& sites, std::size_t note, std::size_t line) {
  if (sites.empty() || sites.back().Note != note || sites.back().Line != line) sites.push_back({note, line});
}

}  // namespace

std::string_view WikiStem(std::string_view inside) {
  std::string_view target = inside.substr(0, std::min(inside.find('|'), inside.find('#')));
  const std::size_t slash = target.rfind('/');
  if (slash != std::string_view::npos) target.remove_prefix(slash + 1);
  if (target.size() > 3 && target.substr(target.size() - 3) == ".md") target.remove_suffix(3);
  return target;
}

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
      const std::string_view line = lines[i];
      if (line.find("[[") != std::string_view::npos) {
        ForEachWikiLink(line, [&](std::size_t begin, std::size_t end) {
          AddSite(Stems_[std::string(WikiStem(line.substr(begin, end - begin)))], index, i);
        });
      }
      if (line.find("](") == std::string_view::npos && line.find("]:") == std::string_view::npos) continue;
      for (const LinkDestination& link : FindLinkDestinations(line)) {
        const std::optional<fs::path> file = LocalFile(folder, line.substr(link.Begin, link.End - link.Begin));
        if (file) AddSite(Sites_[file->native()], index, i);
      }
    }
    ++index;
  }
}

const std::vector<LinkSite>& LinksByTarget::To(const std::string& file) const {
  const auto found = Sites_.find(file);
  return found == Sites_.end() ? kNoSites : found->second;
}

const std::vector<LinkSite>& LinksByTarget::ToStem(const std::string& stem) const {
  const auto found = Stems_.find(stem);
  return found == Stems_.end() ? kNoSites : found->second;
}

std::string FollowRenames(std::string_view line, const fs::path& folder, const Renames& renames,
                          const StemRenames& stems) {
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
  if (stems.empty() || out.find("[[") == std::string::npos) return out;
  std::string followed;
  std::size_t copied = 0;
  ForEachWikiLink(out, [&](std::size_t begin, std::size_t end) {
    const std::string_view inside = std::string_view(out).substr(begin, end - begin);
    const std::string_view stem = WikiStem(inside);
    const auto renamed = stems.find(std::string(stem));
    if (renamed == stems.end()) return;
    const std::size_t at = begin + static_cast<std::size_t>(stem.data() - inside.data());
    followed.append(out, copied, at - copied);
    followed += renamed->second;
    followed.append(out, at + stem.size(), end - at - stem.size());
    // Without an alias the link showed the old name; it keeps showing it.
    if (inside.find('|') == std::string_view::npos) followed += "|" + std::string(inside);
    copied = end;
  });
  followed.append(out, copied, std::string::npos);
  return followed;
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
