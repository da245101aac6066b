// Writing a large file piece by piece under a temporary name beside it, renamed into place
// only when complete, so a failure part-way leaves the old file (or none) as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/TemporaryFile.hpp"

namespace Vorlinde::Platform {

class FileWriter {
 public:
  // Creates the temporary file beside `file`; raises naming `file` when it cannot.
  explicit FileWriter(const std::filesystem::path& file);
  // The temporary file is removed unless Commit succeeded.
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Appends `text`; raises naming the file when it cannot be written.
  void Write(std::string_view text);
  // Flushes and renames the temporary file to the file's name, replacing a file of that name and
  // keeping its access rights.
  void Commit();

 private:
  void Flush();
  void WriteAll(std::string_view text);

  std::filesystem::path File_;
  TemporaryFile Temporary_;
  std::string Pending_;
};

}  // namespace Vorlinde::Platform
