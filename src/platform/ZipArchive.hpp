// Zip archives: reading the entry list of any archive, and writing archives whose entries are
// filled from files. A written archive is complete on disk and read back before the caller
// learns it succeeded, so the packed files may be deleted only after `Commit` returned.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/LocalTime.hpp"

struct zip;

namespace Vorlinde::Platform {

struct ZipEntryInfo {
  std::string Name;      // the full name as stored, "/" between segments, UTF-8
  std::uint64_t Size;    // uncompressed bytes
  Timestamp LastWrite;   // the stored date and time, read as local wall-clock time
  bool IsDirectory;      // the name ends with "/"
};

// An archive opened for reading. Closes it when destroyed.
class ZipReader {
 public:
  // Raises an input-output error naming `archive` when it cannot be opened or its central
  // directory cannot be read as a zip archive's.
  explicit ZipReader(const std::filesystem::path& archive);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Every entry, in the archive's own order. Raises an input-output error when an entry's
  // header cannot be read.
  std::vector<ZipEntryInfo> Entries() const;

 private:
  std::filesystem::path Path_;
  zip* Archive_;
};

// An archive being written. Nothing on disk changes until `Commit`; an abandoned writer leaves
// every existing file as it was.
class ZipWriter {
 public:
  // A new archive for `archive`, written under a temporary name in the same folder and moved
  // to `archive` by `Commit`, which never replaces a file that has that name by then.
  static ZipWriter Create(const std::filesystem::path& archive);
  // The existing archive `archive`, to which entries are added; it is replaced by its
  // extended form only by `Commit`. Raises an input-output error when it cannot be read.
  static ZipWriter Update(const std::filesystem::path& archive);

  ZipWriter(ZipWriter&&) noexcept;
  ZipWriter& operator=(ZipWriter&&) noexcept;
  ~ZipWriter();

  // Adds an empty folder entry `name` + "/", unless the archive already holds one.
  void AddDirectory(std::string_view name);
  // Adds an entry `name` filled from `file` at the default compression level, dated with the
  // file's last-write time. The file is read during `Commit`, never held in memory. Raises a
  // duplicate-key error when the archive already holds an entry of that name, and an
  // input-output error when `file` is not a regular file.
  void AddFile(std::string_view name, const std::filesystem::path& file);

  // Writes the archive, flushes it to disk, puts it in place and reads it back. Returns
  // normally only when the archive at its path holds every added entry with the bytes read from
  // its file. Raises the read error of the file that could not be packed (naming it), or an
  // input-output error naming the archive; the temporary file is then removed. Call once.
  void Commit();

  const std::filesystem::path& Path() const { return Path_; }

 private:
  struct State;
  ZipWriter(std::filesystem::path path, std::filesystem::path writtenPath, zip* archive, bool isNew);

  void WriteAndVerify();

  std::filesystem::path Path_;
  std::unique_ptr<State> State_;
};

}  // namespace Vorlinde::Platform
