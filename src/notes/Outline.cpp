#include "notes/Outline.hpp"

#include <filesystem>

#include "notes/LinkLookup.hpp"
#include "notes/LocalLink.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;

// Deeper than this, a cycle of links is assumed and the descent stops.
constexpr std::size_t kDeepestIndent = 15;
// A note whose links lead back into its own descent more than once repeats at every level, so
// its outline grows as a power of its links; past this many lines it is cut off like a cycle.
constexpr std::size_t kMostLines = 32767;

std::string LastSegment(const std::string& folder) { return fs::path(folder).filename().native(); }

bool IsFence(const std::string& line) { return line.size() >= 3 && line.starts_with("```"); }

class OutlineBuilder {
 public:
  OutlineBuilder(const Models::AppSettings& settings, Platform::Logger& logger, const NoteCollection& collection)
      : Settings_(settings), Logger_(logger), Map_(GetKeyValuePairs(collection)) {}

  std::vector<std::string> Build(const MarkdownFileAndLines& note) {
    std::string indent;
    std::vector<std::string> output;
    Cut_ = false;
    SetRecursiveLines(note.MarkdownFile.FileNameWithoutExtension, note.MarkdownFile, note.Lines, indent, output);
    return output;
  }

 private:
  // Appends the outline of `note` at the depth of `indent`, which it leaves as it found it
  // (but for the one tab it takes off when called one level down).
  void SetRecursiveLines(const std::string& title, const MarkdownFile& note, const std::vector<std::string>& lines,
                         std::string& indent, std::vector<std::string>& output) {
    const std::string prefix = indent;
    bool fenced = false;
    for (const std::string& line : lines) {
      if (Cut_) break;
      if (indent.size() > kDeepestIndent || output.size() >= kMostLines) {
        output.emplace_back("```Error```");
        // Every level above stops as well: the one line marks the whole cut.
        Cut_ = output.size() >= kMostLines;
        break;
      }
      if (line.empty()) continue;
      if (IsFence(line) && !fenced) {
        fenced = true;
        continue;
      }
      if (fenced) {
        if (!IsFence(line)) continue;
        fenced = false;
      }
      if (line.starts_with("#")) {
        if (line != "# " + title) output.push_back(prefix + line);
        continue;
      }
      AddLink(note, line, prefix, indent, output);
    }
    if (!indent.empty()) indent.pop_back();
  }

  void AddLink(const MarkdownFile& note, const std::string& line, const std::string& prefix, std::string& indent,
               std::vector<std::string>& output) {
    const std::optional<LocalLink> link = GetLocalLink(Settings_, line);
    if (!link) return;
    const TargetParts target = SplitFragment(link->Target);
    if (target.Path.empty()) return;  // a place in the same note leads nowhere else
    const fs::path full = (fs::path(note.Directory) / target.Path).lexically_normal();
    const MarkdownFileH1AndRelativePath found = GetRelativePath(Map_, note, full.native());
    if (found.MarkdownFile == nullptr || !found.H1 || !found.RelativePath) {
      output.push_back("???" + prefix + line);
      Logger_.Information("Didn't find {line} in <{file}>", line, note.FileNameWithoutExtension);
      return;
    }
    indent.push_back('\t');
    output.push_back(prefix + line);
    const std::size_t open = link->Head.rfind('[');
    const std::string title = open == std::string::npos ? link->Head : link->Head.substr(open + 1);
    SetRecursiveLines(title, *found.MarkdownFile, *found.Lines, indent, output);
  }

  const Models::AppSettings& Settings_;
  Platform::Logger& Logger_;
  const LinkKeyMap Map_;
  bool Cut_ = false;  // the outline being built reached its most lines
};

}  // namespace

std::vector<Outline> GetRecursiveLines(const Models::AppSettings& settings, const Input& input,
                                       Platform::Logger& logger, const NoteCollection& collection) {
  std::vector<Outline> outlines;
  if (!input.StartAt) return outlines;
  const std::string& startAt = input.StartAt->native();
  const std::string startAtName = LastSegment(startAt);
  OutlineBuilder builder(settings, logger, collection);
  for (const auto& entry : collection) {
    const MarkdownFileAndLines& note = entry.Note;
    if (note.Lines.empty() || !note.MarkdownFile.File.starts_with(startAt)) continue;
    if (LastSegment(note.MarkdownFile.Directory) != startAtName) continue;
    outlines.push_back({note.MarkdownFile, builder.Build(note)});
  }
  return outlines;
}

void Write(const Input& input, const std::vector<Outline>& outlines) {
  if (!input.Destination) return;
  for (const Outline& outline : outlines) {
    Platform::ReplaceFile(*input.Destination / outline.MarkdownFile.FileName, Platform::TerminateLines(outline.Lines));
  }
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
