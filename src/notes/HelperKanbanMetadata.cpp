#include "notes/HelperKanbanMetadata.hpp"

#include <optional>
#include <system_error>

#include "notes/BoardLines.hpp"
#include "notes/FileNameSlug.hpp"
#include "notes/FrontMatterBlock.hpp"
#include "notes/HelperMarkdownInput.hpp"
#include "notes/NoteReader.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/Regex.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperKanbanMetadata {

namespace {

namespace fs = std::filesystem;
using Platform::Error;
using Platform::ErrorKind;

const Platform::Regex& UpperCase() {
  static const Platform::Regex regex("([A-Z]+(.))");
  return regex;
}

const Platform::Regex& InvalidCharacter() {
  static const Platform::Regex regex(R"re([\s!?.,@:;|\\/"'`£$%\^&*{}[\]()<>~#+\-=_¬]+)re");
  return regex;
}

// A stamped line starts with its ticks, so it is no card line any more.
std::optional<std::string_view> CardTarget(std::string_view line) {
  if (!line.starts_with("- [")) return std::nullopt;
  return HelperMarkdown::SingleLinkTarget(line);
}

// As a missing card is passed over without a word, so is one that cannot even be asked about.
// A card that is a link is passed over too: the step rewrites cards, never what a link names.
bool IsExistingFile(const fs::path& file) { return Platform::IsRegularFile(file); }

// The index is the user's, but the step writes to every card it names: a target that climbs out
// of the board must not make it rewrite a note elsewhere.
void RequireInsideBoard(const fs::path& folder, const fs::path& card, std::string_view target) {
  const fs::path relative = HelperMarkdown::FullPath(card).lexically_relative(HelperMarkdown::FullPath(folder));
  if (relative.empty() || *relative.begin() == "..") {
    throw Error(ErrorKind::NotSupported, "The card <" + std::string(target) + "> of <" +
                                             (folder / "index.md").string() + "> lies outside the board folder!");
  }
}

std::string StatusLine(const CardEntry& entry) {
  return "status: \"" + std::to_string(entry.ColumnNumber) + "-" + entry.Column + "\"";
}

std::vector<std::string> ReadIndex(const fs::path& index, bool addTicks) {
  const Platform::DecodedText text = Platform::ReadText(index);
  // The stamps are written back into the index, and ill-formed bytes cannot be written back as they were.
  if (addTicks && !text.Valid) {
    throw Error(ErrorKind::NotSupported, "<" + index.string() + "> is not valid text and stays as it is!");
  }
  return Platform::SplitLines(text.Text);
}

// Brings one card in step with its entry; the in-memory index line gets its stamp. Returns
// without writing when the card has nothing to change.
void UpdateCard(Platform::Logger& logger, const CardEntry& entry, bool addTicks, std::vector<std::string>& indexLines) {
  HelperMarkdown::NoteLines card = HelperMarkdown::GetStatusAndFrontMatterYamlEndLineNumbers(entry.File);
  if (card.Lines.empty()) return;
  if (!card.Valid) {
    logger.Warning("<{file}> is not valid text and stays as it is", entry.File);
    return;
  }
  const Models::LineNumber& at = card.LineNumber;
  const std::string status = StatusLine(entry);
  const std::optional<std::string> paramCase = at.H1 ? std::optional(GetParamCase(card.Lines[*at.H1])) : std::nullopt;
  if (addTicks) {
    indexLines[entry.LineIndex] =
        std::to_string(Platform::Ticks(entry.LastWriteDateTime)) + "~~~" + indexLines[entry.LineIndex];
  }
  const bool retitled = paramCase && HelperMarkdown::FileNameWithoutExtension(entry.File.native()) != *paramCase;
  // Only what stands between the opening and closing "---" lines is front matter: a rule in the
  // body of a card without front matter must not take a status line, nor a body "status: " line.
  const std::optional<std::size_t> closing = HelperMarkdown::FrontMatterClosingLine(card.Lines, at);
  if (!closing) throw Error(ErrorKind::NotSupported, "SetMetadata must be executed first!");
  const std::optional<std::size_t> statusLine = HelperMarkdown::LastValueLine(card.Lines, 1, *closing, "status: ");
  if (retitled) card.Lines[*at.H1] = "# " + *paramCase;
  if (statusLine) {
    if (!retitled && card.Lines[*statusLine] == status) return;
    card.Lines[*statusLine] = status;
  } else {
    card.Lines.insert(card.Lines.begin() + static_cast<std::ptrdiff_t>(*closing), status);
  }
  // In place once complete: a card keeps its creation time, which note repair stamps.
  Platform::WriteAllText(entry.File, Platform::TerminateLines(card.Lines));
}

}  // namespace

std::string GetParamCase(std::string_view text) {
  std::string dashed(text);
  const std::vector<Platform::RegexMatch> capitals = UpperCase().Matches(text);
  for (auto match = capitals.rbegin(); match != capitals.rend(); ++match) dashed.insert((*match)[0].Index, "-");
  std::string paramCase = InvalidCharacter().Replace(Platform::ToLower(dashed),
                                                     [](const Platform::RegexMatch&) { return std::string("-"); });
  const std::size_t first = paramCase.find_first_not_of('-');
  if (first == std::string::npos) return {};
  return paramCase.substr(first, paramCase.find_last_not_of('-') - first + 1);
}

void TestParamCases() {
  static const struct {
    const char* Input;
    const char* Expected;
  } kCases[] = {
      {"PascalCase", "pascal-case"},
      {"camelCase", "camel-case"},
      {"snake_case", "snake-case"},
      {"No Case", "no-case"},
      {"With 2 numbers 3", "with-2-numbers-3"},
      {"Multiple  spaces", "multiple-spaces"},
      {"Tab\tCharacter", "tab-character"},
      {"New\nLine", "new-line"},
      {"Punctuation, Characters", "punctuation-characters"},
      {R"(M!o?r.e, @p:u;n|c\t/u"a't`i£o$n% ^c&h*a{r}a[c]t(e)r<s> ~l#i+k-e= _t¬hese)",
       "m-o-r-e-p-u-n-c-t-u-a-t-i-o-n-c-h-a-r-a-c-t-e-r-s-l-i-k-e-t-hese"},
      {"This string ends with punctuation!", "this-string-ends-with-punctuation"},
      {"?This string starts with punctuation", "this-string-starts-with-punctuation"},
      {"#This string has punctuation at both ends&", "this-string-has-punctuation-at-both-ends"},
      {"軟件 測試", "軟件-測試"},
      {"実験 試し", "実験-試し"},
      {"יקספּערמענאַל פּרובירן", "יקספּערמענאַל-פּרובירן"},
      {"я надеюсь, что это сработает", "я-надеюсь-что-это-сработает"},
  };
  for (const auto& c : kCases) {
    if (GetParamCase(c.Input) != c.Expected) throw Error(c.Input);
  }
}

std::vector<CardEntry> GetCollectionFromIndex(const fs::path& folder, const std::vector<std::string>& indexLines) {
  std::vector<CardEntry> entries;
  std::optional<std::string> column;
  int columnNumber = 0;
  for (std::size_t i = 0; i < indexLines.size(); ++i) {
    const std::string_view line = indexLines[i];
    if (HelperMarkdown::IsColumnHeading(line)) {
      column = std::string(line.substr(3));
      ++columnNumber;
      continue;
    }
    const std::optional<std::string_view> target = column ? CardTarget(line) : std::nullopt;
    if (!target) continue;
    fs::path file = folder / *target;
    if (!IsExistingFile(file)) continue;
    RequireInsideBoard(folder, file, *target);
    const Platform::Timestamp lastWrite = Platform::GetLastWriteTime(file);
    entries.push_back({*column, std::move(file), columnNumber, i, lastWrite});
  }
  return entries;
}

void SetMetadata(Platform::Logger& logger, const Models::AppSettings&, const fs::path& folder, bool addTicks) {
  TestParamCases();
  const fs::path board = HelperMarkdown::FullPath(folder);
  Platform::CreateDirectories(board);
  const fs::path index = board / "index.md";
  if (!Platform::EntryExists(index)) return;
  std::vector<std::string> indexLines = ReadIndex(index, addTicks);
  const std::vector<CardEntry> entries = GetCollectionFromIndex(folder, indexLines);
  for (const CardEntry& entry : entries) UpdateCard(logger, entry, addTicks, indexLines);
  if (addTicks) Platform::WriteAllText(index, Platform::TerminateLines(indexLines));
}

}  // namespace Vorlinde::Helpers::HelperKanbanMetadata
