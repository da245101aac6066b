// "columnsToCards.json": each column of the kanban boards in the notes mapped to its cards.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "notes/Card.hpp"
#include "notes/HelperMarkdownInput.hpp"
#include "notes/NoteCollection.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// What a card's own lines say about it.
struct MarkdownExtra {
  std::vector<std::string> Assignees;  // the items of every "assigned: " line
  std::optional<std::string> Effort;   // the last "effort: " line's value
  std::vector<Models::H2HexColor> H2HexColorCollection;
  std::vector<Models::H2NoCheckboxes> H2NoCheckboxesCollection;
  std::vector<Models::H2WithCheckboxes> H2WithCheckboxesCollection;
  std::optional<std::string> RequestedDateTime;  // the last "requested: " line's value, as text
};

// The effort, assignees, requested value and level-2 sections of `note`, read from its lines
// alone (line 0 excepted); empty for a note without front matter. Touches no file.
MarkdownExtra GetMarkdownExtra(const MarkdownFileAndLines& note);

// Column names to their cards, in the order the columns were added; each name at most once.
class ColumnMap {
 public:
  struct Column {
    std::string Name;
    std::vector<Models::Card> Cards;
  };

  // Adds a column after the others. Raises a duplicate-key error naming `name` when the map
  // already holds it (compared ordinally).
  void Add(std::string name, std::vector<Models::Card> cards);

  const std::vector<Column>& Columns() const { return Columns_; }

 private:
  std::vector<Column> Columns_;
  std::unordered_map<std::string, std::size_t> Index_;
};

// The columns of every board of `collection` (a note named "index" of type "Kanban" whose
// file exists) with the cards its link lines name, in board and line order, followed, when
// there was a board, by the column "Not Linked" with every note with front matter that no
// board links (a board with front matter among them). A column without cards is left out.
// Raises a not-supported error without a message for a link that names no note of the
// collection or a note an earlier link took, and a duplicate-key error for a column name
// that has already been used. Reads no file; only asks whether each board's file exists.
ColumnMap GetColumnsToCards(const Input& input, const NoteCollection& collection);

// Writes the columns of `collection`, which must have been read with the force flag so that
// every note has its lines, as "columnsToCards.json" into the input's destination folder. The
// old file is replaced only once the new content is complete and stays as it was on any
// failure. Raises a not-supported error without a message when StartAt or Destination is
// absent or empty, what GetColumnsToCards raises, and an error naming the file when it
// cannot be written.
void SaveColumnToCards(const Input& input, const NoteCollection& collection);

}  // namespace Vorlinde::Helpers::HelperMarkdown
