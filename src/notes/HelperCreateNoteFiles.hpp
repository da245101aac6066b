// Daily notes and notes imported from CSV or TSV files (menu key N).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "notes/ImportedNote.hpp"
#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperCreateNoteFiles {

// Cleans the notes below `folder` (CleanExistingFiles), then imports every row of the CSV and
// TSV files at its top level, or, when there is none, writes the daily notes of the next 999
// or 1000 days. One tick count of the local time at the start names the folders and stamps the
// imported notes. Raises on the first failure; what was done before stays done.
void CreateNoteFiles(Platform::Logger& logger, const std::filesystem::path& folder);

// In every note below `folder`: a line holding the note's link to itself gets that link made
// bold text ("[[x]]" in x.md becomes "__x__"; other links stay links), and the note is written
// back when a line changed (a note whose bytes are not valid text is not, and a warning names
// it). A note that is an untouched old daily template is moved, keeping its whole absolute path,
// below the tick-named folder of the other drive unless a file is in its way there. Then every
// empty folder below `folder` is removed; `folder` itself is kept.
void CleanExistingFiles(Platform::Logger& logger, const std::filesystem::path& folder, std::int64_t ticks);

// Writes a daily note for each of the 999 or 1000 days after now into
// `folder`/<ticks>/<yyyy>/Week_<NN>/<yyyy-MM-dd>.md, leaves a note that exists untouched, and
// gives each week folder that got a note the date and time of its first such day as its
// last-write time.
void CreateDailyNotes(const std::filesystem::path& folder, std::int64_t ticks);

// Imports the rows of each file in turn into <file's folder>/<type slug>/<title slug>.md,
// replacing a note that is there. A file whose header is neither the comma nor the tab form,
// and a row of fewer than six cells, are passed over. Raises a not-supported error naming an
// import file that is not valid text, before anything is written from it.
void CreateImportFiles(std::int64_t ticks, const std::vector<std::filesystem::path>& files);

// True for lines that, the first one aside, are those of the old daily template.
bool IsOldDailyTemplate(const std::vector<std::string>& lines);

// Where the other drive's tick-named folder keeps `file`: its whole absolute path below
// <local application data>/Vorlinde/other-drive/<ticks>.
std::filesystem::path OtherDrivePath(const std::filesystem::path& file, std::int64_t ticks);

}  // namespace Vorlinde::Helpers::HelperCreateNoteFiles
