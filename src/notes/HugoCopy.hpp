// The copy of the notes for the static site generator (menu key U): every note of the working
// set under the destination, its local links made extension-less paths from the notes root.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "notes/HelperMarkdownInput.hpp"
#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// One file of the copy.
struct Record {
  std::filesystem::path Directory;  // the folder of the copy
  std::filesystem::path File;       // the copy's full path
  std::vector<std::string> Lines;   // the rewritten lines
};

// Reads the options from `args` and writes the copy of the notes (those below the start-at
// folder when one is given) into the destination, each line followed by CR LF, a file there
// replaced only once its new content is complete. Logs "No files?" when there is no note.
// Raises a not-supported error "This method requires frontMatterYamlLines -d path!" without
// a destination, and one naming both folders when the destination is the notes root or the
// start-at folder or lies inside one of them, both before any note is read or any folder
// made. A note that is not valid text is named in a warning and not copied. Nothing is
// written when a note cannot be converted (see GetWithLinksForHugo).
void MarkdownConvertLinksForHugo(const Models::AppSettings& settings, Platform::Logger& logger,
                                 const std::vector<std::string>& args);

// The copies of the notes that have lines, in collection order: the destination with the
// note's path below the notes root, and each line with one local link "[text](target)" turned
// into "[text](path)", path being the target from the notes root, "/"-separated, without a
// final ".md" ("%20" read as a blank; a "#fragment" kept after it), written "[text](<path>)"
// when it holds a blank, as CommonMark needs. The local destinations of a line with several
// links and of a link reference definition are turned alike. Raises a not-supported error
// "Line <i> shouldn't match with <line>" when a line's one link is already in that form, and
// one naming the file when a copy would land on a note being read. With a logger, the notes
// that are not valid text are named in warnings.
std::vector<Record> GetWithLinksForHugo(const Models::AppSettings& settings, const Input& input,
                                        Platform::Logger* logger = nullptr);

// The records' folders without repeats, in the order they first appear.
std::vector<std::filesystem::path> GetDistinct(const std::vector<Record>& records);

// Creates each folder that does not exist, with its missing parents.
void CreateMissingDirectories(const std::vector<std::filesystem::path>& folders);

}  // namespace Vorlinde::Helpers::HelperMarkdown
