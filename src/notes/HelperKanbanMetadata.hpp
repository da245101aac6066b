// Kanban status metadata: each card's place on its board copied into the card (menu key K, and
// the first step of note repair on a ".kanbn" folder).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalTime.hpp"
#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperKanbanMetadata {

// One card line of a board's index that names an existing file.
struct CardEntry {
  std::string Column;                       // the column heading's text after "## ", untrimmed
  std::filesystem::path File;               // the board folder as given, joined with the link target
  int ColumnNumber = 0;                     // 1 for the first column line of the index
  std::size_t LineIndex = 0;                // zero-based position of the card line in the index
  Platform::Timestamp LastWriteDateTime{};  // the card file's, when the index was read
};

// Writes each card's status line ("status: \"2-Doing\"") and first heading (the param case of
// itself) from the board's "index.md" in `folder`, creating the folder when it is missing and
// doing nothing more when it holds no index. With `addTicks`, also stamps each processed card's
// index line with the card's last-write ticks and "~~~", which takes the line off the board for
// later runs. A card is rewritten only when something in it changes, whole and through a
// temporary file; a card that is not valid text is left as it is with a warning. Raises a
// not-supported error "SetMetadata must be executed first!" at the first card without front
// matter (the cards before it stay written, the index is not written), a plain error naming the
// input of the first failing self-test case before anything is touched, and a not-supported
// error naming the file for a card outside the board folder or an index to stamp that is not
// valid text, also before anything is touched. `appSettings` is not read.
void SetMetadata(Platform::Logger& logger, const Models::AppSettings& appSettings, const std::filesystem::path& folder,
                 bool addTicks);

// `text` as a lower-case identifier with "-" between its words: "PascalCase" gives
// "pascal-case", "Punctuation, Characters" gives "punctuation-characters". Only the first
// capital of a run starts a word ("HTMLParser" gives "htmlparser").
std::string GetParamCase(std::string_view text);

// Checks GetParamCase against its fixed cases; raises a plain error whose message is the input
// of the first case that comes out wrong.
void TestParamCases();

// The card lines of `indexLines` (the lines of "index.md" in `folder`) whose files exist, in
// index order, each with the column it stands under; card lines above the first column and
// stamped lines are left out, a card listed twice is given twice. Raises a not-supported error
// naming the index and the target for an existing card that lies outside `folder`.
std::vector<CardEntry> GetCollectionFromIndex(const std::filesystem::path& folder,
                                              const std::vector<std::string>& indexLines);

}  // namespace Vorlinde::Helpers::HelperKanbanMetadata
