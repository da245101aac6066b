/*
 * Reads an archive's entry list through libzip. The constructor opens the archive read-only and
 * the object holds the handle for its whole life; Entries asks that handle for one entry after the
 * other, and the destructor gives it up. Failures reported by libzip become input-output errors
 * that name the archive.
 */
#include <zip.h>

#include "platform/Error.hpp"
#include "platform/ZipArchive.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

std::string ArchiveErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text belongs to the error object, so it is copied before zip_error_fini frees it.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

zip* OpenArchive(const fs::path& archive, int flags) {
  int code = 0;
  zip* handle = zip_open(archive.c_str(), flags, &code);
  if (handle == nullptr) {
    throw Error(ErrorKind::InputOutput,
                "'" + archive.string() + "' is not a readable zip archive: " + ArchiveErrorText(code));
  }
  return handle;
}

Timestamp FromUnixSeconds(time_t seconds) { return Timestamp{std::chrono::seconds{seconds}}; }

}  // namespace

ZipReader::ZipReader(const fs::path& archive) : Path_(archive), Archive_(OpenArchive(archive, ZIP_RDONLY)) {}

// Closes the handle without writing, where zip_close would store pending changes.
ZipReader::~ZipReader() { zip_discard(Archive_); }

std::vector<ZipEntryInfo> ZipReader::Entries() const {
  const zip_int64_t count = zip_get_num_entries(Archive_, 0);
  std::vector<ZipEntryInfo> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    if (zip_stat_index(Archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
      throw Error(ErrorKind::InputOutput, "Could not read entry " + std::to_string(index) + " of '" + Path_.string() +
                                              "': " + zip_strerror(Archive_));
    }
    std::string name = stat.name;
    // Worked out before the name is moved from; back() on an empty name would be undefined.
    const bool isDirectory = !name.empty() && name.back() == '/';
    entries.push_back({std::move(name), stat.size, FromUnixSeconds(stat.mtime), isDirectory});
  }
  return entries;
}

}  // namespace Vorlinde::Platform
