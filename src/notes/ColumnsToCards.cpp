/*
 * Turns kanban boards and the notes they link into one JSON object of columns and cards.
 * GetColumnsToCards walks the collection twice: AddBoard first resolves each board's links through
 * RemainingNotes, which lets a note be taken once, and the second walk gathers what is left.
 * ToCard joins a note's file facts with what GetMarkdownExtra reads from its lines, and the ToJson
 * overloads turn the result into JSON values. All boards share one ColumnMap and one set of taken
 * keys, so a repeat in a later board raises just as one within a single board does.
 */
#include "notes/ColumnsToCards.hpp"

#include <system_error>
#include <unordered_set>

#include "notes/BoardLines.hpp"
#include "notes/NoteReader.hpp"
#include "platform/CharacterClass.hpp"
#include "platform/Error.hpp"
#include "platform/JsonValue.hpp"
#include "platform/JsonWriter.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/Regex.hpp"
#include "platform/TextFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

namespace fs = std::filesystem;
using Platform::Error;
using Platform::ErrorKind;
using Platform::JsonValue;

// Group 3 holds the six characters, which may be any letters or digits, so "#zzzzzz " matches too.
// The blank at the end is required: "#ff0000" closing the line is no marker. The static makes the
// pattern compile once.
const Platform::Regex& HtmlColor() {
  static const Platform::Regex regex("(~~)?(#)([a-zA-Z0-9]{6})(~~)?( )");
  return regex;
}

// Lengths are counted as the UTF-16 units a heading or link line is measured in.
std::size_t CharacterCount(std::string_view text) { return Platform::ToUtf16(text).size(); }

// Takes the end of the trimmed view as an offset into `text`: for "  Doing  " that is 2 + 5 = 7,
// which keeps the leading blanks. This needs TrimWhiteSpace to return a view into `text`; an empty
// result may point elsewhere, hence the early return.
std::string_view TrimEndWhiteSpace(std::string_view text) {
  const std::string_view trimmed = Platform::TrimWhiteSpace(text);
  if (trimmed.empty()) return text.substr(0, 0);
  return text.substr(0, static_cast<std::size_t>(trimmed.data() + trimmed.size() - text.data()));
}

// Section gathering stops at any line that starts like a heading, of whatever level.
bool EndsSection(std::string_view line) { return line.size() > 2 && line[0] == '#' && CharacterCount(line) > 2; }

struct Checkboxes {
  std::int32_t Completed = 0;
  std::int32_t NotCompleted = 0;
};

// Counts an item only at the very start of the line, so an indented one is passed over, and "-
// [-]" adds to neither number.
void CountCheckbox(std::string_view line, Checkboxes& checkboxes) {
  if (line.size() < 5 || !line.starts_with("- [") || line[4] != ']') return;
  if (line[3] == ' ') ++checkboxes.NotCompleted;
  if (line[3] == 'x' || line[3] == 'X') ++checkboxes.Completed;
}

// The marker is cut out of the heading wherever it stands, so a title around it stays whole.
bool AddColorHeading(std::string_view text, MarkdownExtra& extra) {
  const std::optional<Platform::RegexMatch> match = HtmlColor().Match(text);
  if (!match) return false;
  // Group 0 is the whole marker with its tildes and blank: in "Fix #ff0000 now" it starts at 4 and
  // is 8 long, which leaves "Fix now". A second marker stays in the text.
  const Platform::RegexGroup& marker = (*match)[0];
  std::string h2 = std::string(text.substr(0, marker.Index)).append(text.substr(marker.Index + marker.Length));
  extra.H2HexColorCollection.push_back({std::move(h2), "#" + (*match)[3].Value});
  return true;
}

// A single checkbox item decides the kind: the section is then stored as counts and its gathered
// lines are dropped. Without one the lines are kept, and a heading with no non-empty line below it
// leaves no entry.
void AddSection(const std::vector<std::string>& lines, std::size_t heading, std::string_view text,
                MarkdownExtra& extra) {
  std::vector<std::string> gathered;
  Checkboxes checkboxes;
  for (std::size_t i = heading + 1; i < lines.size() && !EndsSection(lines[i]); ++i) {
    if (lines[i].empty()) continue;
    gathered.push_back(lines[i]);
    CountCheckbox(lines[i], checkboxes);
  }
  if (checkboxes.Completed + checkboxes.NotCompleted > 0) {
    extra.H2WithCheckboxesCollection.push_back({checkboxes.Completed, std::string(text), checkboxes.NotCompleted,
                                                checkboxes.Completed + checkboxes.NotCompleted});
  } else if (!gathered.empty()) {
    extra.H2NoCheckboxesCollection.push_back({std::string(text), std::move(gathered)});
  }
}

void AddAssignees(std::string_view items, MarkdownExtra& extra) {
  for (const std::string_view item : Platform::Split(items, ",")) {
    if (!item.empty()) extra.Assignees.emplace_back(TrimQuotedValue(item));
  }
}

// A link line of a board names one card: one link, closed at the end of the line.
std::optional<std::string_view> CardTarget(std::string_view line) {
  if (CharacterCount(line) < 5) return std::nullopt;
  return SingleLinkTarget(line);
}

// The disk is asked last, just for a note that passes the other tests, and an error there counts
// as not a board.
bool IsBoard(const MarkdownFileAndLines& note) {
  std::error_code ignored;
  return !note.Lines.empty() && note.MarkdownFile.FileNameWithoutExtension == "index" &&
         note.MarkdownFile.Type == "Kanban" && fs::is_regular_file(note.MarkdownFile.File, ignored);
}

Models::Card ToCard(const MarkdownFileAndLines& note) {
  MarkdownExtra extra = GetMarkdownExtra(note);
  const MarkdownFile& file = note.MarkdownFile;
  // The values fill Card by position, so this order must follow its fields; several neighbours are
  // strings, and two swapped ones would still compile.
  return {std::move(extra.Assignees),
          file.CreationDateTime,
          file.Directory,
          std::move(extra.Effort),
          file.Extension,
          file.File,
          file.FileName,
          file.FileNameWithoutExtension,
          file.H1,
          std::move(extra.H2HexColorCollection),
          std::move(extra.H2NoCheckboxesCollection),
          std::move(extra.H2WithCheckboxesCollection),
          file.LastWriteDateTime,
          file.LineNumber,
          std::move(extra.RequestedDateTime),
          file.Type};
}

// The notes of the collection that no link of a board has taken yet.
class RemainingNotes {
 public:
  explicit RemainingNotes(const NoteCollection& collection) : Collection_(collection) {}

  // The note under `key`, which is no longer remaining afterwards. Raises a not-supported
  // error when no note has that key or a link has taken it already.
  const MarkdownFileAndLines& Take(const std::string& key) {
    const MarkdownFileAndLines* note = Collection_.Find(key);
    // The order of the two tests matters: an unknown key ends the condition before insert, and
    // insert itself reports whether the key was already taken.
    if (note == nullptr || !Taken_.insert(key).second) throw Error(ErrorKind::NotSupported);
    return *note;
  }

  bool IsRemaining(const std::string& key) const { return !Taken_.contains(key); }

 private:
  const NoteCollection& Collection_;
  std::unordered_set<std::string> Taken_;
};

// A link target is resolved as the note collection forms its keys, "." and ".." included.
std::string KeyOf(const Input& input, const std::string& boardDirectory, std::string_view target) {
  // Purely lexical after FullPath: "/notes/board/a.md" against the source "/notes" gives
  // "board/a.md". An absolute target replaces the board's folder, as the / operator of path does.
  return FullPath(fs::path(boardDirectory) / target).lexically_relative(input.Source).generic_string();
}

// `column` is dereferenced without a test, so cards may be handed over only once a column is set.
// Returning on no cards also leaves the name unclaimed, so an empty column can share its name with
// a filled one.
void AddCards(ColumnMap& columns, const std::optional<std::string>& column, std::vector<Models::Card>& cards) {
  if (cards.empty()) return;
  columns.Add(*column, std::move(cards));
  cards.clear();
}

// A column is added when the next heading or the end of the board closes it. Links above the first
// heading are skipped and take no note.
void AddBoard(const Input& input, const MarkdownFileAndLines& board, RemainingNotes& remaining, ColumnMap& columns) {
  std::optional<std::string> column;
  std::vector<Models::Card> cards;
  for (const std::string& line : board.Lines) {
    if (IsColumnHeading(line)) {
      AddCards(columns, column, cards);
      column = std::string(TrimEndWhiteSpace(std::string_view(line).substr(3)));
      continue;
    }
    if (!column) continue;
    if (const std::optional<std::string_view> target = CardTarget(line)) {
      cards.push_back(ToCard(remaining.Take(KeyOf(input, board.MarkdownFile.Directory, *target))));
    }
  }
  AddCards(columns, column, cards);
}

JsonValue Strings(const std::vector<std::string>& texts) {
  JsonValue array = JsonValue::Array();
  for (const std::string& text : texts) array.Append(JsonValue::String(text));
  return array;
}

// An absent line keeps its name in the object with a default JsonValue, unlike the optional texts,
// which SetIfPresent leaves out.
JsonValue Position(const std::optional<std::int32_t>& line) {
  return line ? JsonValue::Number(static_cast<std::int64_t>(*line)) : JsonValue();
}

JsonValue ToJson(const Models::LineNumber& lineNumber) {
  JsonValue object = JsonValue::Object();
  object.Set("Created", Position(lineNumber.Created));
  object.Set("H1", Position(lineNumber.H1));
  object.Set("FrontMatterYamlEnd", Position(lineNumber.FrontMatterYamlEnd));
  object.Set("Status", Position(lineNumber.Status));
  object.Set("Type", Position(lineNumber.Type));
  object.Set("Updated", Position(lineNumber.Updated));
  return object;
}

JsonValue ToJson(const Models::H2HexColor& heading) {
  JsonValue object = JsonValue::Object();
  object.Set("H2", JsonValue::String(heading.H2));
  object.Set("HexColor", JsonValue::String(heading.HexColor));
  return object;
}

JsonValue ToJson(const Models::H2NoCheckboxes& section) {
  JsonValue object = JsonValue::Object();
  object.Set("H2", JsonValue::String(section.H2));
  object.Set("Lines", Strings(section.Lines));
  return object;
}

JsonValue ToJson(const Models::H2WithCheckboxes& section) {
  JsonValue object = JsonValue::Object();
  object.Set("Completed", JsonValue::Number(static_cast<std::int64_t>(section.Completed)));
  object.Set("H2", JsonValue::String(section.H2));
  object.Set("NotCompleted", JsonValue::Number(static_cast<std::int64_t>(section.NotCompleted)));
  object.Set("Total", JsonValue::Number(static_cast<std::int64_t>(section.Total)));
  return object;
}

// Declared ahead because Records and this overload need each other: Records finds ToJson among the
// declarations above it, as argument-dependent lookup searches Models and not this namespace.
JsonValue ToJson(const Models::Card& card);

template <typename Record>
JsonValue Records(const std::vector<Record>& records) {
  JsonValue array = JsonValue::Array();
  for (const Record& record : records) array.Append(ToJson(record));
  return array;
}

void SetIfPresent(JsonValue& object, std::string name, const std::optional<std::string>& text) {
  if (text) object.Set(std::move(name), JsonValue::String(*text));
}

// A new field of Card has to be added here and in ToCard as well.
JsonValue ToJson(const Models::Card& card) {
  JsonValue object = JsonValue::Object();
  object.Set("Assignees", Strings(card.Assignees));
  object.Set("CreationDateTime", JsonValue::LocalDateTime(card.CreationDateTime));
  object.Set("Directory", JsonValue::String(card.Directory));
  SetIfPresent(object, "Effort", card.Effort);
  object.Set("Extension", JsonValue::String(card.Extension));
  object.Set("File", JsonValue::String(card.File));
  object.Set("FileName", JsonValue::String(card.FileName));
  object.Set("FileNameWithoutExtension", JsonValue::String(card.FileNameWithoutExtension));
  object.Set("H1", JsonValue::String(card.H1));
  object.Set("H2HexColorCollection", Records(card.H2HexColorCollection));
  object.Set("H2NoCheckboxesCollection", Records(card.H2NoCheckboxesCollection));
  object.Set("H2WithCheckboxesCollection", Records(card.H2WithCheckboxesCollection));
  object.Set("LastWriteDateTime", JsonValue::LocalDateTime(card.LastWriteDateTime));
  object.Set("LineNumber", ToJson(card.LineNumber));
  SetIfPresent(object, "RequestedDateTime", card.RequestedDateTime);
  object.Set("Type", JsonValue::String(card.Type));
  return object;
}

JsonValue ToJson(const ColumnMap& columns) {
  JsonValue object = JsonValue::Object();
  for (const ColumnMap::Column& column : columns.Columns()) object.Set(column.Name, Records(column.Cards));
  return object;
}

bool IsFilled(const std::optional<fs::path>& folder) { return folder && !folder->empty(); }

}  // namespace

// Front matter is needed merely as a condition: the loop reads on past its end through the whole
// note, so an "effort: " line in the body replaces an earlier one.
MarkdownExtra GetMarkdownExtra(const MarkdownFileAndLines& note) {
  MarkdownExtra extra;
  if (!note.MarkdownFile.LineNumber.FrontMatterYamlEnd) return extra;
  const std::vector<std::string>& lines = note.Lines;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (IsValueLine(line, "effort: ")) {
      extra.Effort = std::string(TrimQuotedValue(line.substr(7)));
    } else if (IsValueLine(line, "assigned: ")) {
      AddAssignees(line.substr(10), extra);
    } else if (IsValueLine(line, "requested: ")) {
      extra.RequestedDateTime = std::string(TrimQuotedValue(line.substr(10)));
    } else if (IsValueLine(line, "## ")) {
      const std::string_view text = line.substr(3);
      // The lines of a section are examined again in their turn: they may hold the values above.
      if (!AddColorHeading(text, extra)) AddSection(lines, i, text, extra);
    }
  }
  return extra;
}

void ColumnMap::Add(std::string name, std::vector<Models::Card> cards) {
  // The index is claimed before the push, when Columns_.size() is the position the column will
  // get: 2 for the third. try_emplace copies `name`, which the message and the push still need.
  if (!Index_.try_emplace(name, Columns_.size()).second) {
    throw Error(ErrorKind::DuplicateKey, "An item with the same key has already been added. Key: " + name);
  }
  Columns_.push_back({std::move(name), std::move(cards)});
}

ColumnMap GetColumnsToCards(const Input& input, const NoteCollection& collection) {
  ColumnMap columns;
  RemainingNotes remaining(collection);
  bool anyBoard = false;
  for (const NoteCollection::Entry& entry : collection) {
    if (!IsBoard(entry.Note)) continue;
    anyBoard = true;
    AddBoard(input, entry.Note, remaining, columns);
  }
  if (!anyBoard) return columns;
  // Gathered once, after every board has taken its cards, so that several boards share one
  // "Not Linked" column instead of each claiming the name.
  std::vector<Models::Card> notLinked;
  for (const NoteCollection::Entry& entry : collection) {
    if (remaining.IsRemaining(entry.Key) && entry.Note.MarkdownFile.LineNumber.FrontMatterYamlEnd) {
      notLinked.push_back(ToCard(entry.Note));
    }
  }
  // A board column of this name that holds cards makes this raise the duplicate-key error as soon
  // as a note is left over.
  AddCards(columns, "Not Linked", notLinked);
  return columns;
}

void SaveColumnToCards(const Input& input, const NoteCollection& collection) {
  // Tested before the gathering and before Destination is dereferenced; StartAt has to be filled
  // but plays no part in the path.
  if (!IsFilled(input.StartAt) || !IsFilled(input.Destination)) throw Error(ErrorKind::NotSupported);
  const fs::path file = *input.Destination / "columnsToCards.json";
  // Written whole under a temporary name: a failed gathering or write leaves the earlier file.
  Platform::ReplaceFile(file, Platform::WriteJson(ToJson(GetColumnsToCards(input, collection))));
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
