// A file written piece by piece that takes the place of an earlier one only once it is whole:
// for outputs too large to build in memory first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/TemporaryFile.hpp"

namespace Vorlinde::Platform {

// Written under a temporary name beside `file`; `Commit` flushes it to disk and renames it to
// `file`, with the permissions of the file it replaces (a new one gets those the file-creation
// mask leaves). Destroyed without `Commit`, it leaves `file` as it was and removes its own.
class ReplacingFile {
 public:
  // Raises naming `file` when the temporary file cannot be created.
  explicit ReplacingFile(const std::filesystem::path& file);
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Adds `text` at the end. Raises naming `file` when it cannot be written.
  void Append(std::string_view text);
  // Adds at the end what `other` holds so far (which stays as it is).
  void AppendContentOf(ReplacingFile& other);
  // Waits until what was appended is on disk, so that a `Commit` soon after is quick (for a
  // file written ahead of its turn). Raises naming `file` when it cannot.
  void Settle();
  // Puts the file in place. Raises naming `file` when it cannot; `file` is then as it was.
  void Commit();

 private:
  void Flush();

  std::filesystem::path File_;
  TemporaryFile Temporary_;
  std::string Buffer_;
};

}  // namespace Vorlinde::Platform
