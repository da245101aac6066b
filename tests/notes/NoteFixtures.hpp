// Small note trees and in-memory notes for the note tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "notes/NoteCollection.hpp"
#include "platform/LocalTime.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Testing {

// Settings with DefaultNoteType "note" and the given excluded names.
Models::AppSettings NoteSettings(std::vector<std::string> excludeDirectoryNames = {".git"});

// A note that exists only in memory, at the full path `file`, titled `h1`.
Helpers::HelperMarkdown::MarkdownFileAndLines MemoryNote(const std::string& file, const std::string& h1,
                                                         std::vector<std::string> lines = {"x"});

// The point in time of a UTC date-time "2023-10-16 09:05:03" plus `nanoseconds`.
Platform::Timestamp UtcTime(const std::string& dateTime, std::int64_t nanoseconds = 0);

// The collection of the notes below `root`, read as the repair passes read it.
Helpers::HelperMarkdown::NoteCollection ReadTree(const std::filesystem::path& root, bool force = false);

}  // namespace Vorlinde::Testing
