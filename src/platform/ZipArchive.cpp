/*
 * Lists the entries of zip archives and writes new or extended ones through libzip. Adding a file
 * only registers a callback source; its bytes are read when Commit closes the archive, and the
 * callback then counts them in the AddedEntry and notes the first read error in the writer's
 * State. Commit flushes the result, moves a new archive from its temporary name to its own,
 * reopens it and compares the stored sizes with those counts. Until that close succeeds,
 * destroying the State discards the pending changes, so entries must be added before the one call
 * of Commit.
 */
#include "platform/ZipArchive.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

// The level zlib itself defaults to; libzip would otherwise pick its slowest one.
constexpr zip_uint32_t kDefaultCompressionLevel = 6;

std::string ArchiveErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  // The text belongs to the error object, so it is copied before zip_error_fini releases it.
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// The caller owns the returned handle and must end it with zip_close or zip_discard.
zip* OpenArchive(const fs::path& archive, int flags) {
  int code = 0;
  zip* handle = zip_open(archive.c_str(), flags, &code);
  if (handle == nullptr) {
    throw Error(ErrorKind::InputOutput,
                "'" + archive.string() + "' is not a readable zip archive: " + ArchiveErrorText(code));
  }
  return handle;
}

void FlushToDisk(const fs::path& path, bool isDirectory) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | (isDirectory ? O_DIRECTORY : 0));
  if (fd < 0) ThrowSystemError(errno, "Could not open", path);
  // The errno of fsync is saved first, since close may overwrite it.
  const int failure = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  if (failure != 0) ThrowSystemError(failure, "Could not flush to disk", path);
}

// The mode a newly created file gets from the process's file-creation mask.
mode_t NewFileMode() {
  // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The first file that could not be read while the archive was written, with why.
struct ReadFailure {
  fs::path File;
  int Errno = 0;
};

// What Commit expects to find in the finished archive. The count is kept here rather than in the
// FileSource, because libzip has freed the source by the time sizes are compared.
struct AddedEntry {
  std::string Name;
  bool IsDirectory = false;
  std::uint64_t BytesRead = 0;
};

// Feeds one file to libzip. The file is opened only when libzip writes its entry, so an archive
// of thousands of entries holds one descriptor at a time and no file content in memory.
struct FileSource {
  fs::path File;
  struct stat Info {};
  int Fd = -1;
  AddedEntry* Entry = nullptr;
  std::optional<ReadFailure>* Failure = nullptr;
  zip_error_t ArchiveError{};

  zip_int64_t Fail(int errnum) {
    // Only the first failure is kept: it is the one Commit reports, with its file.
    if (!Failure->has_value()) *Failure = ReadFailure{File, errnum};
    zip_error_set(&ArchiveError, ZIP_ER_READ, errnum);
    return -1;
  }

  zip_int64_t Open() {
    // AddFile has already refused symbolic links; O_NOFOLLOW makes the open fail if a link has
    // taken the file's place since.
    Fd = open(File.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (Fd < 0) return Fail(errno);
    // A source opened again is read from its start, so the count must start again too.
    Entry->BytesRead = 0;
    return 0;
  }

  zip_int64_t Read(void* data, zip_uint64_t length) {
    ssize_t got;
    // A read interrupted by a signal is repeated; 0 marks the end of the file and passes through
    // as such.
    do got = read(Fd, data, length); while (got < 0 && errno == EINTR);
    if (got < 0) return Fail(errno);
    Entry->BytesRead += static_cast<std::uint64_t>(got);
    return got;
  }

  void Close() {
    if (Fd >= 0) close(Fd);
    Fd = -1;
  }

  zip_int64_t Stat(void* data, zip_uint64_t length) {
    zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &ArchiveError);
    if (stat == nullptr) return -1;
    zip_stat_init(stat);
    // Size and time are those lstat gave in AddFile, not the file's state at the moment of
    // writing.
    stat->size = static_cast<zip_uint64_t>(Info.st_size);
    stat->mtime = Info.st_mtime;
    // libzip uses only the fields whose bits are set here.
    stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
  }
};

zip_int64_t FileSourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* source = static_cast<FileSource*>(userdata);
  switch (command) {
    case ZIP_SOURCE_OPEN: return source->Open();
    case ZIP_SOURCE_READ: return source->Read(data, length);
    case ZIP_SOURCE_CLOSE: source->Close(); return 0;
    case ZIP_SOURCE_STAT: return source->Stat(data, length);
    case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->ArchiveError, data, length);
    // The last command a source receives; the FileSource must not be touched after it.
    case ZIP_SOURCE_FREE:
      source->Close();
      zip_error_fini(&source->ArchiveError);
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // Seeking is not offered, so libzip treats the source as a plain stream. The -1 ends the
      // argument list.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&source->ArchiveError, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

Timestamp FromUnixSeconds(time_t seconds) {
  return Timestamp{std::chrono::seconds{seconds}};
}

}  // namespace

ZipReader::ZipReader(const fs::path& archive) : Path_(archive), Archive_(OpenArchive(archive, ZIP_RDONLY)) {}

// Discarding closes the archive without writing anything.
ZipReader::~ZipReader() { zip_discard(Archive_); }

std::vector<ZipEntryInfo> ZipReader::Entries() const {
  const zip_int64_t count = zip_get_num_entries(Archive_, 0);
  std::vector<ZipEntryInfo> entries;
  entries.reserve(static_cast<std::size_t>(count));
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    if (zip_stat_index(Archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
      throw Error(ErrorKind::InputOutput, "Could not read entry " + std::to_string(index) + " of '" +
                                              Path_.string() + "': " + zip_strerror(Archive_));
    }
    std::string name = stat.name;
    // Worked out before the name is moved into the entry below: "a/b/" is a folder, "a/b" a file.
    const bool isDirectory = !name.empty() && name.back() == '/';
    entries.push_back({std::move(name), stat.size, FromUnixSeconds(stat.mtime), isDirectory});
  }
  return entries;
}

// Lives on the heap so that the pointers the file sources hold to Failure stay valid when the
// ZipWriter is moved. The AddedEntry objects are allocated singly for the same reason: Added may
// grow and relocate its elements.
struct ZipWriter::State {
  fs::path WrittenPath;  // the temporary file of a new archive, else the archive itself
  zip* Archive = nullptr;
  bool IsNew = false;
  std::vector<std::unique_ptr<AddedEntry>> Added;
  std::optional<ReadFailure> Failure;

  // Leaves every file as it was before the writer started, but for an archive already in place.
  void Abandon() {
    // Both fields are cleared after use, so a second call, as from the destructor after a failed
    // Commit, does nothing.
    if (Archive != nullptr) zip_discard(Archive);
    Archive = nullptr;
    if (IsNew) unlink(WrittenPath.c_str());
    IsNew = false;
  }
  ~State() { Abandon(); }
};

ZipWriter::ZipWriter(fs::path path, fs::path writtenPath, zip* archive, bool isNew)
    : Path_(std::move(path)), State_(std::make_unique<State>()) {
  State_->WrittenPath = std::move(writtenPath);
  State_->Archive = archive;
  State_->IsNew = isNew;
}

ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
// The State this writer held before is destroyed, which abandons its uncommitted archive.
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;
ZipWriter::~ZipWriter() = default;

ZipWriter ZipWriter::Create(const fs::path& archive) {
  // The temporary file lies in the target's folder, so the later move stays within one file
  // system. mkstemp replaces the X characters in place, hence the mutable string.
  std::string pattern = archive.string() + ".tmp-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) ThrowSystemError(errno, "Could not create a temporary archive beside", archive);
  close(fd);
  const fs::path temporary = pattern;
  try {
    // ZIP_TRUNCATE makes libzip ignore the present content, here the empty file mkstemp has just
    // made.
    return ZipWriter(archive, temporary, OpenArchive(temporary, ZIP_CREATE | ZIP_TRUNCATE), true);
  } catch (...) {
    // No State may own the temporary file yet, so it is removed by hand.
    unlink(temporary.c_str());
    throw;
  }
}

ZipWriter ZipWriter::Update(const fs::path& archive) {
  // Written path and final path are the same, and isNew is false so that Abandon never unlinks the
  // existing archive.
  return ZipWriter(archive, archive, OpenArchive(archive, 0), false);
}

void ZipWriter::AddDirectory(std::string_view name) {
  const std::string entryName = std::string(name) + "/";
  // A folder already present is not recorded in Added, so a Commit with nothing else to add raises
  // the "would be empty" error.
  if (zip_name_locate(State_->Archive, entryName.c_str(), 0) >= 0) return;
  if (zip_dir_add(State_->Archive, entryName.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
    throw Error(ErrorKind::InputOutput, "Could not add the folder entry '" + entryName + "' to '" +
                                            Path_.string() + "': " + zip_strerror(State_->Archive));
  }
  State_->Added.push_back(std::make_unique<AddedEntry>(AddedEntry{entryName, true, 0}));
}

void ZipWriter::AddFile(std::string_view name, const fs::path& file) {
  const std::string entryName(name);
  if (zip_name_locate(State_->Archive, entryName.c_str(), 0) >= 0) {
    throw Error(ErrorKind::DuplicateKey,
                "The archive '" + Path_.string() + "' already holds an entry '" + entryName + "'.");
  }
  auto source = std::make_unique<FileSource>();
  source->File = file;
  // lstat does not follow links, so a symbolic link fails the regular-file test below even when it
  // points to a regular file.
  if (lstat(file.c_str(), &source->Info) != 0) ThrowSystemError(errno, "Could not read", file);
  if (!S_ISREG(source->Info.st_mode)) {
    throw Error(ErrorKind::InputOutput, "'" + file.string() + "' is not a regular file and is not packed.");
  }
  auto added = std::make_unique<AddedEntry>(AddedEntry{entryName, false, 0});
  source->Entry = added.get();
  source->Failure = &State_->Failure;
  zip_error_init(&source->ArchiveError);

  FileSource* owned = source.release();  // libzip frees it through ZIP_SOURCE_FREE
  zip_source_t* zipSource = zip_source_function(State_->Archive, FileSourceCallback, owned);
  if (zipSource == nullptr) {
    // The callback was never registered, so no ZIP_SOURCE_FREE will come and the object is deleted
    // here.
    zip_error_fini(&owned->ArchiveError);
    delete owned;
    throw Error(ErrorKind::InputOutput, "Could not pack '" + file.string() + "': " + zip_strerror(State_->Archive));
  }
  const zip_int64_t index = zip_file_add(State_->Archive, entryName.c_str(), zipSource, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // libzip takes over the source only on success. Freeing it here runs ZIP_SOURCE_FREE, which
    // deletes the FileSource.
    zip_source_free(zipSource);
    throw Error(ErrorKind::InputOutput, "Could not add '" + entryName + "' to '" + Path_.string() + "': " +
                                            zip_strerror(State_->Archive));
  }
  if (zip_set_file_compression(State_->Archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                               kDefaultCompressionLevel) != 0) {
    throw Error(ErrorKind::InputOutput, "Could not set the compression of '" + entryName + "' in '" +
                                            Path_.string() + "': " + zip_strerror(State_->Archive));
  }
  State_->Added.push_back(std::move(added));
}

void ZipWriter::Commit() {
  try {
    WriteAndVerify();
  } catch (...) {
    // Once the archive has been moved into place, Archive and IsNew are already cleared, so a
    // failure in the last flush or the read-back leaves it there.
    State_->Abandon();
    throw;
  }
}

void ZipWriter::WriteAndVerify() {
  State& state = *State_;
  if (state.Added.empty()) throw Error(ErrorKind::Plain, "The archive '" + Path_.string() + "' would be empty.");
  // The callbacks run inside this call. On failure the handle stays open, so Archive keeps it for
  // Abandon to discard.
  if (zip_close(state.Archive) != 0) {
    const std::string reason = zip_strerror(state.Archive);
    // A failed source read also fails zip_close; the recorded failure names the file at fault,
    // which libzip's text does not.
    if (state.Failure) ThrowSystemError(state.Failure->Errno, "Could not read the file to pack", state.Failure->File);
    throw Error(ErrorKind::InputOutput, "Could not write the archive '" + Path_.string() + "': " + reason);
  }
  // A successful zip_close has freed the handle; Abandon must not discard it again.
  state.Archive = nullptr;
  // The content reaches the disk before the rename, so the final name cannot outlive a crash with
  // unwritten data behind it.
  FlushToDisk(state.WrittenPath, false);
  if (state.IsNew) {
    // mkstemp creates its file for the owner alone; this gives the archive the rights of an
    // ordinary new file.
    if (chmod(state.WrittenPath.c_str(), NewFileMode()) != 0) {
      ThrowSystemError(errno, "Could not set the access rights of", state.WrittenPath);
    }
    Move(state.WrittenPath, Path_);
    state.IsNew = false;  // the temporary name is gone; nothing is left to remove
  }
  // Flushing the folder makes the rename itself durable. A bare "a.zip" has an empty parent path,
  // which stands for the current folder.
  FlushToDisk(Path_.parent_path().empty() ? fs::path(".") : Path_.parent_path(), true);

  // Read back through the central directory and every local header before anyone deletes the
  // files: only what the archive on disk holds counts as packed.
  zip* written = OpenArchive(Path_, ZIP_RDONLY | ZIP_CHECKCONS);
  std::unordered_map<std::string, std::uint64_t> sizes;
  const zip_int64_t count = zip_get_num_entries(written, 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    // An entry that cannot be read is left out of the map, so an added one is reported as not held
    // below.
    if (zip_stat_index(written, static_cast<zip_uint64_t>(index), 0, &stat) == 0) sizes[stat.name] = stat.size;
  }
  // Closed before the comparison, whose throw would otherwise leak the handle.
  zip_discard(written);
  for (const auto& added : state.Added) {
    const auto found = sizes.find(added->Name);
    // A folder only has to be present; a file's uncompressed size must equal the bytes read. If
    // 1200 bytes were read and the archive states 1199, Commit raises.
    if (found == sizes.end() || (!added->IsDirectory && found->second != added->BytesRead)) {
      throw Error(ErrorKind::InputOutput,
                  "The archive '" + Path_.string() + "' does not hold '" + added->Name + "' as it was written.");
    }
  }
}

}  // namespace Vorlinde::Platform
