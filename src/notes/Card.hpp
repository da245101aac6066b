// One card of a kanban column as "columnsToCards.json" shows it, with the level-2 sections
// read from its note.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "notes/LineNumber.hpp"
#include "platform/LocalTime.hpp"

namespace Vorlinde::Models {

// A level-2 heading that starts with a colour marker ("## #ff0000 Title").
struct H2HexColor {
  std::string H2;        // the heading text without the marker
  std::string HexColor;  // "#" and the marker's six letters or digits

  friend bool operator==(const H2HexColor&, const H2HexColor&) = default;
};

// A level-2 section without checkbox items.
struct H2NoCheckboxes {
  std::string H2;                  // the heading text after "## ", untrimmed
  std::vector<std::string> Lines;  // the section's non-empty lines as they stand; never empty

  friend bool operator==(const H2NoCheckboxes&, const H2NoCheckboxes&) = default;
};

// A level-2 section with checkbox items.
struct H2WithCheckboxes {
  std::int32_t Completed = 0;  // the ticked items
  std::string H2;              // the heading text after "## ", untrimmed
  std::int32_t NotCompleted = 0;
  std::int32_t Total = 0;  // Completed plus NotCompleted

  friend bool operator==(const H2WithCheckboxes&, const H2WithCheckboxes&) = default;
};

// The note's file facts and what its lines say about the card.
struct Card {
  std::vector<std::string> Assignees;
  Platform::Timestamp CreationDateTime;
  std::string Directory;
  std::optional<std::string> Effort;
  std::string Extension;
  std::string File;
  std::string FileName;
  std::string FileNameWithoutExtension;
  std::string H1;
  std::vector<H2HexColor> H2HexColorCollection;
  std::vector<H2NoCheckboxes> H2NoCheckboxesCollection;
  std::vector<H2WithCheckboxes> H2WithCheckboxesCollection;
  Platform::Timestamp LastWriteDateTime;
  Models::LineNumber LineNumber;
  std::optional<std::string> RequestedDateTime;
  std::string Type;

  friend bool operator==(const Card&, const Card&) = default;
};

}  // namespace Vorlinde::Models
