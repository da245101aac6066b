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

#include "platform/FileSystem.hpp"
#include "platform/LocalTime.hpp"

struct zip;

namespace Vorlinde::Platform {

struct ZipEntryInfo {
  std::string Name;     // the full name as stored, "/" between segments, UTF-8
  std::uint64_t Size;   // uncompressed bytes
  Timestamp LastWrite;  // the stored date and time, read as local wall-clock time
  bool IsDirectory;     // the name ends with "/"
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

// A file packed by a committed writer, as it was when it was read.
struct PackedFile {
  std::string File;  // the path as it was added
  FileIdentity Identity;
  bool ChangedWhileRead;  // its size or time changed during the read: the entry may not match it
};

// An archive being written. Nothing on disk changes until `Commit`; an abandoned writer leaves
// every existing file as it was. Entries record their files' permission bits; names that are not
// UTF-8 are stored as their bytes; times before 1980 as 1980-01-01 00:00, the earliest an entry
// can hold.
class ZipWriter {
 public:
  // A new archive for `archive`, written under a temporary name in the same folder and moved
  // to `archive` by `Commit`, which never replaces a file that has that name by then.
  static ZipWriter Create(const std::filesystem::path& archive);
  // The existing archive `archive`, to which entries are added; its extended form is written
  // under a temporary name and replaces it only in `Commit`, once complete. Raises an
  // input-output error when it cannot be read.
  static ZipWriter Update(const std::filesystem::path& archive);

  ZipWriter(ZipWriter&&) noexcept;
  ZipWriter& operator=(ZipWriter&&) noexcept;
  ~ZipWriter();

  // True when the archive holds an entry of exactly this name.
  bool HoldsEntry(std::string_view name) const;
  // Adds an empty folder entry `name` + "/", unless the archive already holds one; with the
  // permissions of `folder` when one is given.
  void AddDirectory(std::string_view name, const std::filesystem::path& folder = {});
  // Adds an entry `name` filled from `file` at the default compression level, dated with the
  // file's last-write time. The file is read during `Commit`, never held in memory. Raises a
  // duplicate-key error when the archive already holds an entry of that name, an input-output
  // error when `file` is not a regular file, and a not-supported error when the archive cannot
  // hold the name.
  void AddFile(std::string_view name, const std::filesystem::path& file);

  // Writes the archive, flushes it to disk, reads it back and puts it in place. Returns
  // normally only when the archive at its path holds every added entry with the bytes read from
  // its file. Raises the read error of the file that could not be packed (naming it), or an
  // input-output error naming the archive; the temporary file is then removed. Call once.
  void Commit();
  // `Commit` in two steps, so that archives can be written side by side and put in place in a
  // set order. `Prepare` writes the archive under its temporary name, flushes it to disk and
  // reads it back; nothing at the archive's path changes. It may run on another thread than the
  // one that made the writer (one thread at a time), and raises as `Commit` does, the temporary
  // file then removed. Call once.
  void Prepare();
  // After `Prepare`: puts the archive in place as `Commit` does, at `archive`, which for a new
  // archive may be another name in the same folder (an update goes back to its own path). Raises
  // an input-output error when a file of that name exists by then, or when it cannot be put there.
  void Place(const std::filesystem::path& archive);
  // After `Commit` or `Place`: the files packed, in the order they were added.
  const std::vector<PackedFile>& PackedFiles() const;

  const std::filesystem::path& Path() const { return Path_; }

 private:
  struct State;
  ZipWriter(std::filesystem::path path, std::unique_ptr<State> state);
  static ZipWriter Open(const std::filesystem::path& archive, bool update);

  void WriteAndVerify();
  void PutInPlace();

  std::filesystem::path Path_;
  std::unique_ptr<State> State_;
};

}  // namespace Vorlinde::Platform
