// Writing a large file piece by piece under a temporary name beside it, renamed into place
// only when complete, so a failure part-way leaves the old file (or none) as it was.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Vorlinde::Platform {

class FileWriter {
 public:
  // Creates the temporary file beside `file`; raises naming `file` when it cannot.
  explicit FileWriter(const std::filesystem::path& file);
  // Removes the temporary file unless Commit succeeded.
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // Appends `text`; raises naming the file when it cannot be written.
  void Write(std::string_view text);
  // Flushes and renames the temporary file to the file's name, replacing a file of that name.
  void Commit();

 private:
  void Flush();
  void WriteAll(std::string_view text);

  std::filesystem::path File_;
  std::string Temporary_;
  int Descriptor_ = -1;
  std::string Pending_;
  bool Committed_ = false;
};

}  // namespace Vorlinde::Platform
