#include "notes/LinkRepairPasses.hpp"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "notes/FileNameSlug.hpp"
#include "notes/LinkLookup.hpp"
#include "notes/LinkText.hpp"
#include "notes/LinksByTarget.hpp"
#include "notes/LocalLink.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

void WriteNote(const fs::path& file, const Lines& lines) {
  Platform::WriteAllText(file, Platform::TerminateLines(lines));
}

// Replaces `line` when `newLine` differs from it; true when it did.
bool Replace(std::string& line, std::string newLine) {
  if (newLine == line) return false;
  line = std::move(newLine);
  return true;
}

// Replaces every `from` in `line` by `to`; true when the line changed.
bool ReplaceIn(std::string& line, std::string_view from, std::string_view to) {
  return line.find(from) != std::string::npos && Replace(line, Platform::ReplaceAll(line, from, to));
}

// Runs `edit` (true when it changed a line) over a copy of the lines of each note that has
// lines and writes the notes it changed.
template <typename Edit>
int RewriteNotes(const NoteCollection& collection, Edit edit) {
  int written = 0;
  for (const auto& entry : collection) {
    const MarkdownFileAndLines& note = entry.Note;
    if (note.Lines.empty()) continue;
    Lines lines = note.Lines;
    if (!edit(note.MarkdownFile, lines)) continue;
    WriteNote(note.MarkdownFile.File, lines);
    ++written;
  }
  return written;
}

bool Found(const MarkdownFileH1AndRelativePath& target) {
  return target.MarkdownFile != nullptr && target.H1 && target.RelativePath;
}

void LogNotFound(Platform::Logger& logger, const std::string& line, const MarkdownFile& note) {
  logger.Information("Didn't find {line} in <{file}>", line, note.FileNameWithoutExtension);
}

std::string Relative(const fs::path& file, const std::string& folder) {
  return file.lexically_relative(folder).generic_string();
}

// The names of the files below the notes root that are no notes, listed once and only when a
// wiki link asks: a picture or a document named by a wiki link or embed is that file, not a
// note of the same stem.
class OtherFiles {
 public:
  explicit OtherFiles(const NoteCollection& collection) : Collection_(collection) {}

  bool Names(std::string_view target) {
    const std::string name = fs::path(std::string(target)).filename().native();
    const std::string extension = Extension(name);
    if (extension.empty() || Platform::EqualsIgnoreCase(extension, ".md")) return false;
    if (!Names_) Names_ = List();
    return Names_->contains(name);
  }

 private:
  std::unordered_set<std::string> List() const {
    std::unordered_set<std::string> names;
    if (Collection_.Size() == 0) return names;
    const auto& first = Collection_.Entries().front();
    const std::string& file = first.Note.MarkdownFile.File;
    const fs::path root = file.substr(0, file.size() - first.Key.size());
    for (const fs::path& other : Platform::GetFiles(root, "*", Platform::SearchDepth::AllLevels)) {
      if (!Platform::EqualsIgnoreCase(Extension(other.filename().native()), ".md")) {
        names.insert(other.filename().native());
      }
    }
    return names;
  }

  const NoteCollection& Collection_;
  std::optional<std::unordered_set<std::string>> Names_;
};

std::optional<std::string> RelativeWikiLink(Platform::Logger& logger, const LinkKeyMap& map, OtherFiles& otherFiles,
                                            const MarkdownFile& note, const std::string& line) {
  const std::vector<std::string_view> closed = Platform::Split(line, "]]");
  if (closed.size() != 2) return std::nullopt;
  const std::vector<std::string_view> opened = Platform::Split(closed[0], "[[");
  if (opened.size() != 2) return std::nullopt;
  const std::string_view inner = opened[1];
  const std::string_view target = inner.substr(0, inner.find('|'));
  if (otherFiles.Names(target)) return std::nullopt;
  const MarkdownFileH1AndRelativePath found = GetRelativePath(map, note, target);
  if (!Found(found)) {
    LogNotFound(logger, line, note);
    return std::nullopt;
  }
  return std::string(opened[0]) + "[" + LinkText(*found.H1) + "](" + *found.RelativePath + ")" + std::string(closed[1]);
}

bool IsBoardIndex(const MarkdownFile& note) {
  return note.FileNameWithoutExtension == "index" && note.Directory.ends_with(".kanbn");
}

bool HasBlank(const std::string& name) {
  return name.find(' ') != std::string::npos || name.find("%20") != std::string::npos;
}

// A planned rewrite of a line's one link: the text before and after the path, and the note
// the path is to name wherever that note is once the pass's moves are made.
struct LinkRewrite {
  std::size_t Line = 0;
  std::string Before;
  std::string After;
  std::string Target;                    // the target note's path as listed
  std::optional<fs::path> RenameTarget;  // the line is rewritten only when this move is made
};

// The moves of a pass and the links that follow them. A move is made only when no other file
// has, or is to get, the new name, and when every line that links the note can be rewritten
// in this pass: a note that the pass may not write (outside the start-at folder, not valid
// text) keeps the notes it links under their names.
class RenamePlan {
 public:
  RenamePlan(Platform::Logger* logger, const NoteCollection& collection) : Logger_(logger), Collection_(collection) {}

  // Asks for the move of the note listed as `from` to `to`; false when it is not to be made.
  // With `mustMove`, a name already taken raises an input-output error naming it.
  bool Request(const std::string& from, const fs::path& to, bool mustMove) {
    if (const auto asked = Asked_.find(from); asked != Asked_.end()) return asked->second;
    const bool taken = Platform::EntryExists(to) || !Claimed_.insert(to.native()).second;
    if (taken && mustMove) {
      throw Platform::Error(Platform::ErrorKind::InputOutput,
                            "Cannot move <" + from + ">: <" + to.string() + "> already exists");
    }
    const bool made = !taken && LinksCanFollow(from);
    if (made) Order_.push_back({from, to});
    Asked_[from] = made;
    return made;
  }

  // Makes the moves in the order they were asked for and gives those made. A move that fails
  // stops the moves; its error is kept for `Rethrow`, once the links of those made follow.
  Renames Move() {
    Renames made;
    for (const auto& [from, to] : Order_) {
      try {
        Platform::Move(from, to);
      } catch (...) {
        Failure_ = std::current_exception();
        break;
      }
      made.emplace(from, to);
    }
    return made;
  }

  // The moves by the names without extension that only one note of the collection bears: a
  // wiki link names a note by that name.
  StemRenames Stems(const Renames& made) const {
    StemRenames stems;
    for (const auto& [from, to] : made) {
      const std::string stem = FileNameWithoutExtension(from);
      if (IsUniqueStem(stem)) stems.emplace(stem, FileNameWithoutExtension(to.native()));
    }
    return stems;
  }

  // The lines of each note that link a moved note, by the note's position in the collection.
  std::unordered_map<std::size_t, std::vector<std::size_t>> Followers(const Renames& made) const {
    std::unordered_map<std::size_t, std::vector<std::size_t>> lines;
    for (const auto& [from, to] : made) {
      ForEachSite(from, [&](const LinkSite& site) { lines[site.Note].push_back(site.Line); });
    }
    return lines;
  }

  void Rethrow() const {
    if (Failure_) std::rethrow_exception(Failure_);
  }

 private:
  const LinksByTarget& Index() const {
    if (!Index_) Index_.emplace(Collection_);
    return *Index_;
  }

  bool IsUniqueStem(const std::string& stem) const {
    if (!StemCounts_) {
      StemCounts_.emplace();
      for (const auto& entry : Collection_)
        ++(*StemCounts_)[Platform::SimpleLower(entry.Note.MarkdownFile.FileNameWithoutExtension)];
    }
    const auto found = StemCounts_->find(Platform::SimpleLower(stem));
    return found != StemCounts_->end() && found->second == 1;
  }

  // Calls `visit` with each line linking the note listed as `from`, by path or by its name.
  template <typename Visit>
  void ForEachSite(const std::string& from, Visit visit) const {
    for (const LinkSite& site : Index().To(from)) visit(site);
    const std::string stem = FileNameWithoutExtension(from);
    if (!IsUniqueStem(stem)) return;
    for (const LinkSite& site : Index().ToStem(stem)) visit(site);
  }

  bool LinksCanFollow(const std::string& from) {
    const MarkdownFileAndLines* blocking = nullptr;
    ForEachSite(from, [&](const LinkSite& site) {
      const MarkdownFileAndLines& linking = Collection_.Entries()[site.Note].Note;
      if (linking.Lines.empty() && blocking == nullptr) blocking = &linking;
    });
    if (blocking == nullptr) return true;
    if (Logger_ != nullptr) {
      Logger_->Warning("<{file}> keeps its name: <{linking}> links it and is not rewritten here", from,
                       blocking->MarkdownFile.File);
    }
    return false;
  }

  Platform::Logger* Logger_;
  const NoteCollection& Collection_;
  mutable std::optional<LinksByTarget> Index_;
  mutable std::optional<std::unordered_map<std::string, int>> StemCounts_;
  std::unordered_map<std::string, bool> Asked_;
  std::unordered_set<std::string> Claimed_;
  std::vector<std::pair<std::string, fs::path>> Order_;
  std::exception_ptr Failure_;
};

// Writes the notes of `collection` that the rewrites of each note (by its position) and the
// links following `made` change, each at its path after the moves. Returns the number written.
int WriteRewrites(const NoteCollection& collection, const std::vector<std::vector<LinkRewrite>>& rewrites,
                  const RenamePlan& plan, const Renames& made) {
  const auto where = [&](const std::string& file) {
    const auto moved = made.find(file);
    return moved == made.end() ? fs::path(file) : moved->second;
  };
  const auto followers = plan.Followers(made);
  const StemRenames stems = plan.Stems(made);
  int written = 0;
  for (std::size_t index = 0; index < collection.Size(); ++index) {
    const MarkdownFileAndLines& note = collection.Entries()[index].Note;
    const auto following = followers.find(index);
    if (rewrites[index].empty() && following == followers.end()) continue;
    Lines lines = note.Lines;
    bool changed = false;
    for (const LinkRewrite& rewrite : rewrites[index]) {
      if (rewrite.RenameTarget && !made.contains(rewrite.Target)) continue;
      const std::string path = Relative(where(rewrite.Target), note.MarkdownFile.Directory);
      changed |= Replace(lines[rewrite.Line], rewrite.Before + path + rewrite.After);
    }
    // A rewritten line already names where its link's note is; its other links may follow.
    if (following != followers.end()) {
      for (const std::size_t line : following->second) {
        changed |= Replace(lines[line], FollowRenames(lines[line], note.MarkdownFile.Directory, made, stems));
      }
    }
    if (!changed) continue;
    WriteNote(where(note.MarkdownFile.File), lines);
    ++written;
  }
  return written;
}

// One run of the link form over a collection: first the rewrites and the moves they ask for
// are planned, then the moves are made, then every note is written with the links naming
// where the notes are after them.
class SlugLinks {
 public:
  SlugLinks(const Models::AppSettings& settings, Platform::Logger& logger, const NoteCollection& collection,
            const LinkKeyMap& map)
      : Settings_(settings), Logger_(logger), Collection_(collection), Map_(map), Plan_(&logger, collection) {}

  int Run() {
    std::vector<std::vector<LinkRewrite>> rewrites(Collection_.Size());
    std::size_t index = 0;
    for (const auto& entry : Collection_) {
      const MarkdownFileAndLines& note = entry.Note;
      const std::size_t at = index++;
      if (note.Lines.empty() || IsBoardIndex(note.MarkdownFile)) continue;
      if (!Platform::EntryExists(note.MarkdownFile.File)) continue;
      const auto heading = note.MarkdownFile.LineNumber.H1;
      for (std::size_t line = 0; line < note.Lines.size(); ++line) {
        // The first heading is the title that links to this note take as their text: a link in
        // it keeps its text, or two notes whose headings link each other would grow them on
        // every run. It still follows a move.
        if (heading && line == static_cast<std::size_t>(*heading)) continue;
        if (std::optional<LinkRewrite> rewrite = Canonical(note.MarkdownFile, line, note.Lines[line])) {
          rewrites[at].push_back(std::move(*rewrite));
        }
      }
    }
    const Renames made = Plan_.Move();
    const int written = WriteRewrites(Collection_, rewrites, Plan_, made);
    Plan_.Rethrow();
    return written;
  }

 private:
  // The rewrite that puts the line's link in canonical form, asking for the move that form
  // needs; none to keep the line.
  std::optional<LinkRewrite> Canonical(const MarkdownFile& note, std::size_t index, const std::string& line) {
    const std::optional<LocalLink> link = GetLocalLink(Settings_, line);
    if (!link) return std::nullopt;
    const TargetParts target = SplitFragment(link->Target);
    if (target.Path.empty()) return std::nullopt;  // a place in this same note
    // A "%20" in a link stands for the blank of the file name, as every reader of the link takes it.
    const fs::path full = (fs::path(note.Directory) / Platform::ReplaceAll(target.Path, "%20", " ")).lexically_normal();
    if (!full.has_parent_path()) return std::nullopt;
    const MarkdownFileH1AndRelativePath found = GetRelativePath(Map_, note, full.native());
    if (!Found(found)) {
      LogNotFound(Logger_, line, note);
      return std::nullopt;
    }
    // The link text ends where the "](" begins; without the "[" that opens it there is no link.
    const std::size_t open = LinkTextOpening(link->Head);
    if (open == std::string::npos) return std::nullopt;
    const std::string& noteFile = found.MarkdownFile->File;
    LinkRewrite rewrite{index, link->Head.substr(0, open) + "[" + LinkText(*found.H1) + "](",
                        target.Fragment + ")" + link->Rest, noteFile, std::nullopt};
    if (rewrite.Before + *found.RelativePath + rewrite.After == line) return std::nullopt;

    // The link names the note it resolved to only up to letter case, as a file system that
    // ignores case would see it. Any other file it names is not this note's to rewrite or move.
    const bool namesTheNote = Platform::EqualsIgnoreCase(full.native(), noteFile);
    if (!namesTheNote && Platform::EntryExists(full)) return std::nullopt;
    const std::string name = full.filename().native();
    const fs::path slugPath = full.parent_path() / FileNameSlug(name);
    if (!HasBlank(name) && (name == Platform::SimpleLower(name) || noteFile == slugPath.native())) return rewrite;
    if (!namesTheNote || !Platform::EntryExists(noteFile)) {
      Logger_.Information("Didn't find <{file}>", full);
      return std::nullopt;
    }
    // The rename changes the note's name only: a link whose folder differs in letter case names
    // another folder where case matters, and the note must not move there.
    const fs::path renamed = fs::path(noteFile).parent_path() / FileNameSlug(name);
    if (renamed.native() == noteFile) return rewrite;
    if (!Plan_.Request(noteFile, renamed, false)) return std::nullopt;
    rewrite.RenameTarget = renamed;
    return rewrite;
  }

  const Models::AppSettings& Settings_;
  Platform::Logger& Logger_;
  const NoteCollection& Collection_;
  const LinkKeyMap& Map_;
  RenamePlan Plan_;
};

}  // namespace

int CircularReference(Platform::Logger& logger, const NoteCollection& collection) {
  return RewriteNotes(collection, [&](const MarkdownFile& note, Lines& lines) {
    const std::string& stem = note.FileNameWithoutExtension;
    const std::string wiki = "[[" + stem + "]]";
    const std::string aliased = "[[" + stem + "|" + stem + "]]";
    const std::string markdown = "[" + stem + "](" + note.FileName + ")";
    const std::string struck = "~~" + note.FileName + "~~";
    bool changed = false;
    for (std::string& line : lines) changed |= ReplaceIn(line, wiki, struck);
    for (std::string& line : lines) changed |= ReplaceIn(line, aliased, struck);
    for (std::string& line : lines) {
      if (!ReplaceIn(line, markdown, struck)) continue;
      logger.Information("circular reference for <{file}>", note.FileName);
      changed = true;
    }
    return changed;
  });
}

int FindReplace(const NoteCollection& collection) {
  return RewriteNotes(collection, [](const MarkdownFile&, Lines& lines) {
    bool changed = false;
    for (std::string& line : lines) changed |= ReplaceIn(line, "[[K-A/", "[[.kanbn/Archive/");
    for (std::string& line : lines) changed |= ReplaceIn(line, "[[K-T/", "[[.kanbn/Tasks/");
    return changed;
  });
}

int ConvertToRelativePath(Platform::Logger& logger, const NoteCollection& collection) {
  return ConvertToRelativePath(logger, collection, GetKeyValuePairs(collection));
}

int ConvertToRelativePath(Platform::Logger& logger, const NoteCollection& collection, const LinkKeyMap& map) {
  OtherFiles otherFiles(collection);
  return RewriteNotes(collection, [&](const MarkdownFile& note, Lines& lines) {
    bool changed = false;
    for (std::string& line : lines) {
      if (std::optional<std::string> newLine = RelativeWikiLink(logger, map, otherFiles, note, line)) {
        changed |= Replace(line, *newLine);
      }
    }
    return changed;
  });
}

int ConvertFileToSlugName(const Models::AppSettings& settings, Platform::Logger& logger,
                          const NoteCollection& collection) {
  return ConvertFileToSlugName(settings, logger, collection, GetKeyValuePairs(collection));
}

int ConvertFileToSlugName(const Models::AppSettings& settings, Platform::Logger& logger,
                          const NoteCollection& collection, const LinkKeyMap& map) {
  const int written = SlugLinks(settings, logger, collection, map).Run();
  return written > 0 ? written : ConvertFileToSlugName(logger, collection);
}

int ConvertFileToSlugName(Platform::Logger& logger, const NoteCollection& collection) {
  RenamePlan plan(&logger, collection);
  for (const auto& entry : collection) {
    const MarkdownFile& note = entry.Note.MarkdownFile;
    if (entry.Note.Lines.empty()) continue;
    const std::string slug = FileNameSlug(note.FileName);
    const fs::path slugPath = fs::path(note.Directory) / slug;
    if (slug == note.FileName || !Platform::EntryExists(note.File) || slugPath == fs::path(note.File)) continue;
    plan.Request(note.File, slugPath, true);
  }
  const Renames made = plan.Move();
  WriteRewrites(collection, std::vector<std::vector<LinkRewrite>>(collection.Size()), plan, made);
  plan.Rethrow();
  return static_cast<int>(made.size());
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
