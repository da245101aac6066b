// Errors about one line of the GEDCOM file, which name the file, the line number and the line.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/Error.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

// Where the lines of one record stand in their file: line `FirstLine` (from 1) is its first.
// No file stands for lines that were not read from a file; the file outlives the place.
struct RecordPlace {
  const std::filesystem::path* File = nullptr;
  std::size_t FirstLine = 1;
};

// Raises an error of `kind` whose message is "<file> line <n>: <what>: '<line>'", where n is
// the file's number of the record's line at `index`.
[[noreturn]] void ThrowAtLine(Platform::ErrorKind kind, const RecordPlace& place, std::size_t index,
                              std::string_view line, std::string_view what,
                              Platform::SourceLocation where = Platform::SourceLocation::current());

// The length of UTF-8 `text` in UTF-16 code units, the characters that the GEDCOM rules count.
std::size_t CharacterCount(std::string_view text);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
