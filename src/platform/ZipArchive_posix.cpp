#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <optional>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/StopRequest.hpp"
#include "platform/SystemCall.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/Unicode.hpp"
#include "platform/ZipArchive.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;

// The level zlib itself defaults to; libzip would otherwise pick its slowest one.
constexpr zip_uint32_t kDefaultCompressionLevel = 6;

std::string ArchiveErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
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

void FlushFolderOf(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const UniqueFd fd(SystemCall::Open(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (!fd.IsOpen()) ThrowSystemError(errno, "Could not open", folder);
  if (SystemCall::Fsync(fd.Get()) != 0) ThrowSystemError(errno, "Could not flush to disk", folder);
}

// An entry's date cannot lie before 1980-01-01 00:00 local time; an earlier file is dated
// with that moment rather than 1980 with its own month, day and time.
time_t EarliestEntryTime() {
  std::tm first{};
  first.tm_year = 80;
  first.tm_mon = 0;
  first.tm_mday = 1;
  first.tm_isdst = -1;
  return std::mktime(&first);
}

// Names that are not UTF-8 go in as the bytes they are, without the UTF-8 flag.
zip_flags_t NameEncoding(std::string_view name) { return IsValidUtf8(name) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_RAW; }

// The archive as libzip reads and writes it: the existing archive (none for a new one) is read
// from its descriptor, the new one written to a temporary file through the platform's write
// calls, so that nothing but `Commit` puts it at the archive's name.
struct ArchiveFile {
  int ReadFd = -1;   // the existing archive, or -1
  int WriteFd = -1;  // the temporary file
  int WriteErrno = 0;
  zip_error_t ArchiveError{};

  zip_int64_t Fail(int code, int errnum) {
    zip_error_set(&ArchiveError, code, errnum);
    return -1;
  }

  zip_int64_t Seek(int fd, void* data, zip_uint64_t length) {
    auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &ArchiveError);
    if (args == nullptr) return -1;
    if (fd < 0) return args->offset == 0 ? 0 : Fail(ZIP_ER_SEEK, EINVAL);
    if (lseek(fd, static_cast<off_t>(args->offset), args->whence) < 0) return Fail(ZIP_ER_SEEK, errno);
    return 0;
  }

  static zip_int64_t Tell(int fd) { return fd < 0 ? 0 : static_cast<zip_int64_t>(lseek(fd, 0, SEEK_CUR)); }

  zip_int64_t Read(void* data, zip_uint64_t length) {
    if (ReadFd < 0) return 0;
    const ssize_t got = SystemCall::Read(ReadFd, data, length);
    return got < 0 ? Fail(ZIP_ER_READ, errno) : got;
  }

  zip_int64_t Write(const void* data, zip_uint64_t length) {
    const auto* bytes = static_cast<const char*>(data);
    for (zip_uint64_t written = 0; written < length;) {
      const ssize_t put = SystemCall::Write(WriteFd, bytes + written, length - written);
      if (put < 0) {
        WriteErrno = errno;
        return Fail(ZIP_ER_WRITE, errno);
      }
      written += static_cast<zip_uint64_t>(put);
    }
    return static_cast<zip_int64_t>(length);
  }

  zip_int64_t Stat(void* data, zip_uint64_t length) {
    zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &ArchiveError);
    if (stat == nullptr) return -1;
    zip_stat_init(stat);
    struct stat info {};
    if (ReadFd >= 0 && fstat(ReadFd, &info) != 0) return Fail(ZIP_ER_READ, errno);
    stat->size = static_cast<zip_uint64_t>(info.st_size);
    stat->mtime = info.st_mtime;
    stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
  }
};

zip_int64_t ArchiveFileCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* file = static_cast<ArchiveFile*>(userdata);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      return file->ReadFd < 0 || lseek(file->ReadFd, 0, SEEK_SET) == 0 ? 0 : file->Fail(ZIP_ER_SEEK, errno);
    case ZIP_SOURCE_READ:
      return file->Read(data, length);
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_STAT:
      return file->Stat(data, length);
    case ZIP_SOURCE_SEEK:
      return file->Seek(file->ReadFd, data, length);
    case ZIP_SOURCE_TELL:
      return ArchiveFile::Tell(file->ReadFd);
    case ZIP_SOURCE_BEGIN_WRITE:
      return 0;
    case ZIP_SOURCE_WRITE:
      return file->Write(data, length);
    case ZIP_SOURCE_SEEK_WRITE:
      return file->Seek(file->WriteFd, data, length);
    case ZIP_SOURCE_TELL_WRITE:
      return ArchiveFile::Tell(file->WriteFd);
    case ZIP_SOURCE_COMMIT_WRITE:
      return 0;  // flushed and put in place by Commit
    case ZIP_SOURCE_ROLLBACK_WRITE:
      return ftruncate(file->WriteFd, 0) == 0 ? 0 : file->Fail(ZIP_ER_WRITE, errno);
    case ZIP_SOURCE_REMOVE:
      return 0;
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&file->ArchiveError, data, length);
    case ZIP_SOURCE_FREE:
      return 0;  // owned by the writer
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(
          ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
          ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE,
          ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&file->ArchiveError, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// The first file that could not be read while the archive was written, with why.
struct ReadFailure {
  fs::path File;
  int Errno = 0;
};

// The file's path and the entry's name share one string, the name being most often the end of
// the path: an archive may hold tens of thousands of entries.
struct AddedEntry {
  AddedEntry(std::string_view name, std::string_view file, bool isDirectory) : IsDirectory(isDirectory) {
    Text = file;
    FileLength = static_cast<std::uint32_t>(file.size());
    if (!file.empty() && file.ends_with(name) && file.size() > name.size()) {
      NameStart = static_cast<std::uint32_t>(file.size() - name.size());
    } else {
      if (!file.empty()) Text += '\0';  // the path stays a C string
      NameStart = static_cast<std::uint32_t>(Text.size());
      Text += name;
    }
    NameLength = static_cast<std::uint32_t>(name.size());
  }
  std::string_view Name() const { return std::string_view(Text).substr(NameStart, NameLength); }
  std::string_view File() const { return std::string_view(Text).substr(0, FileLength); }
  const char* FilePath() const { return Text.c_str(); }

  std::string Text;
  std::uint32_t FileLength = 0;
  std::uint32_t NameStart = 0;
  std::uint32_t NameLength = 0;
  bool IsDirectory = false;
  bool ChangedWhileRead = false;
  zip_uint64_t Index = 0;
  std::uint64_t BytesRead = 0;
  FileIdentity Identity{};
};

// Feeds one file to libzip. The file is opened only when libzip writes its entry, so an archive
// of thousands of entries holds one descriptor at a time and no file content in memory.
struct FileSource {
  off_t Size = 0;
  time_t LastWrite = 0;
  UniqueFd Fd;
  AddedEntry* Entry = nullptr;
  std::optional<ReadFailure>* Failure = nullptr;
  zip_error_t ArchiveError{};

  zip_int64_t Fail(int errnum) {
    if (!Failure->has_value()) *Failure = ReadFailure{fs::path(Entry->File()), errnum};
    zip_error_set(&ArchiveError, ZIP_ER_READ, errnum);
    return -1;
  }

  zip_int64_t Open() {
    Fd = UniqueFd(SystemCall::Open(Entry->FilePath(), O_RDONLY | O_NOFOLLOW));
    if (!Fd.IsOpen()) return Fail(errno);
    struct stat opened {};
    if (fstat(Fd.Get(), &opened) != 0) return Fail(errno);
    Entry->Identity = IdentityOf(opened);
    Entry->BytesRead = 0;
    return 0;
  }

  zip_int64_t Read(void* data, zip_uint64_t length) {
    const ssize_t got = SystemCall::Read(Fd.Get(), data, length);
    if (got < 0) return Fail(errno);
    Entry->BytesRead += static_cast<std::uint64_t>(got);
    return got;
  }

  // A file written to while it was read is packed as read, but marked so that it is not deleted.
  void Close() {
    if (!Fd.IsOpen()) return;
    struct stat closed {};
    if (fstat(Fd.Get(), &closed) != 0 || IdentityOf(closed) != Entry->Identity ||
        Entry->BytesRead != Entry->Identity.Size) {
      Entry->ChangedWhileRead = true;
    }
    Fd.Reset();
  }

  zip_int64_t Stat(void* data, zip_uint64_t length) {
    zip_stat_t* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &ArchiveError);
    if (stat == nullptr) return -1;
    zip_stat_init(stat);
    stat->size = static_cast<zip_uint64_t>(Size);
    stat->mtime = LastWrite;
    stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    return sizeof(zip_stat_t);
  }
};

zip_int64_t FileSourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* source = static_cast<FileSource*>(userdata);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      return source->Open();
    case ZIP_SOURCE_READ:
      return source->Read(data, length);
    case ZIP_SOURCE_CLOSE:
      source->Close();
      return 0;
    case ZIP_SOURCE_STAT:
      return source->Stat(data, length);
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source->ArchiveError, data, length);
    case ZIP_SOURCE_FREE:
      source->Close();
      zip_error_fini(&source->ArchiveError);
      delete source;
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&source->ArchiveError, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

Timestamp FromUnixSeconds(time_t seconds) { return Timestamp{std::chrono::seconds{seconds}}; }

}  // namespace

ZipReader::ZipReader(const fs::path& archive) : Path_(archive), Archive_(OpenArchive(archive, ZIP_RDONLY)) {}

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
    const bool isDirectory = !name.empty() && name.back() == '/';
    entries.push_back({std::move(name), stat.size, FromUnixSeconds(stat.mtime), isDirectory});
  }
  return entries;
}

struct ZipWriter::State {
  std::optional<TemporaryFile> Written;  // the new form of the archive until Commit puts it in place
  UniqueFd Original;                     // the archive being updated
  ArchiveFile File;
  zip* Archive = nullptr;
  bool Replaces = false;
  std::deque<AddedEntry> Added;  // a deque: the file sources point at their entries
  std::optional<ReadFailure> Failure;
  std::vector<PackedFile> Packed;

  // Leaves every file as it was before the writer started.
  void Abandon() {
    if (Archive != nullptr) zip_discard(Archive);
    Archive = nullptr;
    Written.reset();
  }
  ~State() {
    Abandon();
    zip_error_fini(&File.ArchiveError);
  }
};

ZipWriter::ZipWriter(fs::path path, std::unique_ptr<State> state) : Path_(std::move(path)), State_(std::move(state)) {}

ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;
ZipWriter::~ZipWriter() = default;

ZipWriter ZipWriter::Open(const fs::path& archive, bool update) {
  StopIfRequested();
  auto state = std::make_unique<State>();
  zip_error_init(&state->File.ArchiveError);
  if (update) {
    state->Original = UniqueFd(SystemCall::Open(archive.c_str(), O_RDONLY | O_NOFOLLOW));
    if (!state->Original.IsOpen()) ThrowSystemError(errno, "Could not open", archive);
    state->File.ReadFd = state->Original.Get();
    state->Replaces = true;
  }
  state->Written.emplace(archive);
  state->File.WriteFd = state->Written->Fd().Get();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(ArchiveFileCallback, &state->File, &error);
  if (source != nullptr) {
    state->Archive = zip_open_from_source(source, update ? 0 : ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (state->Archive == nullptr) zip_source_free(source);
  }
  if (state->Archive == nullptr) {
    const std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw Error(ErrorKind::InputOutput, "'" + archive.string() + "' is not a readable zip archive: " + reason);
  }
  zip_error_fini(&error);
  return ZipWriter(archive, std::move(state));
}

ZipWriter ZipWriter::Create(const fs::path& archive) { return Open(archive, false); }

ZipWriter ZipWriter::Update(const fs::path& archive) { return Open(archive, true); }

bool ZipWriter::HoldsEntry(std::string_view name) const {
  const std::string entryName(name);
  return zip_name_locate(State_->Archive, entryName.c_str(),
                         NameEncoding(name) == ZIP_FL_ENC_RAW ? ZIP_FL_ENC_RAW : 0) >= 0;
}

void ZipWriter::AddDirectory(std::string_view name, const fs::path& folder) {
  const std::string entryName = std::string(name) + "/";
  if (HoldsEntry(entryName)) return;
  const zip_int64_t index = zip_dir_add(State_->Archive, entryName.c_str(), NameEncoding(entryName));
  if (index < 0) {
    throw Error(ErrorKind::InputOutput, "Could not add the folder entry '" + entryName + "' to '" + Path_.string() +
                                            "': " + zip_strerror(State_->Archive));
  }
  struct stat info {};
  if (!folder.empty() && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    zip_file_set_external_attributes(State_->Archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(info.st_mode & 0xFFFF) << 16);
  }
  State_->Added.emplace_back(entryName, std::string_view(), true).Index = static_cast<zip_uint64_t>(index);
}

void ZipWriter::AddFile(std::string_view name, const fs::path& file) {
  StopIfRequested();
  const std::string entryName(name);
  if (HoldsEntry(entryName)) {
    throw Error(ErrorKind::DuplicateKey,
                "The archive '" + Path_.string() + "' already holds an entry '" + entryName + "'.");
  }
  struct stat info {};
  if (lstat(file.c_str(), &info) != 0) ThrowSystemError(errno, "Could not read", file);
  if (!S_ISREG(info.st_mode)) {
    throw Error(ErrorKind::InputOutput, "'" + file.string() + "' is not a regular file and is not packed.");
  }
  auto source = std::make_unique<FileSource>();
  source->Size = info.st_size;
  source->LastWrite = std::max(info.st_mtime, EarliestEntryTime());
  const auto mode = static_cast<zip_uint32_t>(info.st_mode & 0xFFFF);
  AddedEntry& added = State_->Added.emplace_back(entryName, file.native(), false);
  source->Entry = &added;
  source->Failure = &State_->Failure;
  zip_error_init(&source->ArchiveError);

  FileSource* owned = source.release();  // libzip frees it through ZIP_SOURCE_FREE
  zip_source_t* zipSource = zip_source_function(State_->Archive, FileSourceCallback, owned);
  if (zipSource == nullptr) {
    zip_error_fini(&owned->ArchiveError);
    delete owned;
    State_->Added.pop_back();
    throw Error(ErrorKind::InputOutput, "Could not pack '" + file.string() + "': " + zip_strerror(State_->Archive));
  }
  const zip_int64_t index = zip_file_add(State_->Archive, entryName.c_str(), zipSource, NameEncoding(entryName));
  if (index < 0) {
    zip_source_free(zipSource);
    State_->Added.pop_back();  // its source is gone with it: nothing points at it any more
    throw Error(ErrorKind::NotSupported, "The name of '" + file.string() + "' cannot be stored in '" + Path_.string() +
                                             "': " + zip_strerror(State_->Archive));
  }
  const auto at = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(State_->Archive, at, ZIP_CM_DEFLATE, kDefaultCompressionLevel) != 0 ||
      zip_file_set_external_attributes(State_->Archive, at, 0, ZIP_OPSYS_UNIX, mode << 16) != 0) {
    throw Error(ErrorKind::InputOutput, "Could not set the attributes of '" + entryName + "' in '" + Path_.string() +
                                            "': " + zip_strerror(State_->Archive));
  }
  added.Index = at;
}

void ZipWriter::Commit() {
  Prepare();
  Place(Path_);
}

void ZipWriter::Prepare() {
  try {
    WriteAndVerify();
  } catch (...) {
    State_->Abandon();
    throw;
  }
}

void ZipWriter::Place(const fs::path& archive) {
  if (!State_->Written || State_->Archive != nullptr) {
    throw Error(ErrorKind::Plain, "The archive '" + Path_.string() + "' was not written before it was put in place.");
  }
  if (!State_->Replaces) Path_ = archive;
  try {
    PutInPlace();
  } catch (...) {
    State_->Abandon();
    throw;
  }
}

const std::vector<PackedFile>& ZipWriter::PackedFiles() const { return State_->Packed; }

namespace {

// Reads the whole entry to its end, which checks its CRC; the number of bytes it holds, or
// nothing when it cannot be read whole.
std::optional<std::uint64_t> ReadEntry(zip* reader, zip_uint64_t index, std::vector<char>& buffer) {
  zip_file_t* content = zip_fopen_index(reader, index, 0);
  if (content == nullptr) return std::nullopt;
  std::uint64_t total = 0;
  zip_int64_t got;
  while ((got = zip_fread(content, buffer.data(), buffer.size())) > 0) total += static_cast<std::uint64_t>(got);
  zip_fclose(content);
  if (got < 0) return std::nullopt;
  return total;
}

// Reads every entry back from the archive on disk, those an update kept included: only what
// the archive holds counts as packed, and an update must not spoil what it held before.
void ReadBack(const fs::path& written, const fs::path& archive, const std::deque<AddedEntry>& added) {
  zip* reader = OpenArchive(written, ZIP_RDONLY | ZIP_CHECKCONS);
  const auto fail = [&](const std::string& entry) {
    zip_discard(reader);
    throw Error(ErrorKind::InputOutput,
                "The archive '" + archive.string() + "' does not hold '" + entry + "' as it was written.");
  };
  std::vector<char> buffer(1 << 16);
  std::vector<std::optional<std::uint64_t>> sizes(static_cast<std::size_t>(zip_get_num_entries(reader, 0)));
  for (std::size_t index = 0; index < sizes.size(); ++index) {
    sizes[index] = ReadEntry(reader, index, buffer);
    if (!sizes[index]) {
      const char* name = zip_get_name(reader, index, ZIP_FL_ENC_RAW);
      fail(name == nullptr ? "entry " + std::to_string(index) : std::string(name));
    }
  }
  for (const auto& entry : added) {
    const char* name = entry.Index < sizes.size() ? zip_get_name(reader, entry.Index, ZIP_FL_ENC_RAW) : nullptr;
    if (name == nullptr || entry.Name() != name) fail(std::string(entry.Name()));
    if (!entry.IsDirectory && *sizes[entry.Index] != entry.BytesRead) fail(std::string(entry.Name()));
  }
  zip_discard(reader);
}

}  // namespace

void ZipWriter::WriteAndVerify() {
  State& state = *State_;
  if (state.Added.empty()) throw Error(ErrorKind::Plain, "The archive '" + Path_.string() + "' would be empty.");
  if (zip_close(state.Archive) != 0) {
    const std::string reason = zip_strerror(state.Archive);
    if (state.Failure) ThrowSystemError(state.Failure->Errno, "Could not read the file to pack", state.Failure->File);
    if (state.File.WriteErrno != 0) ThrowSystemError(state.File.WriteErrno, "Could not write the archive", Path_);
    throw Error(ErrorKind::InputOutput, "Could not write the archive '" + Path_.string() + "': " + reason);
  }
  state.Archive = nullptr;
  // What the writer held for every entry is free now; given back, it is not added to what the
  // read-back needs for its own entry list.
  malloc_trim(0);
  TemporaryFile& written = *state.Written;
  struct stat original {};
  const mode_t mode = state.Replaces && fstat(state.Original.Get(), &original) == 0 ? (original.st_mode & 07777)
                                                                                    : SystemCall::NewFileMode();
  if (fchmod(written.Fd().Get(), mode) != 0) ThrowSystemError(errno, "Could not set the access rights of", Path_);
  if (SystemCall::Fsync(written.Fd().Get()) != 0) ThrowSystemError(errno, "Could not flush to disk", Path_);
  written.Fd().Close(Path_);
  ReadBack(written.Path(), Path_, state.Added);
}

void ZipWriter::PutInPlace() {
  State& state = *State_;
  TemporaryFile& written = *state.Written;
  // An update replaces the archive it read, which stays as it was until this rename; a new
  // archive never replaces a file that took its name meanwhile.
  if (SystemCall::Rename(AT_FDCWD, written.Path().c_str(), AT_FDCWD, Path_.c_str(),
                         state.Replaces ? 0 : RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) throw Error(ErrorKind::InputOutput, "The file '" + Path_.string() + "' already exists.");
    ThrowSystemError(errno, "Could not put in place the archive", Path_);
  }
  written.Keep();
  state.Written.reset();
  FlushFolderOf(Path_);
  for (AddedEntry& entry : state.Added) {
    if (!entry.IsDirectory) state.Packed.push_back({std::string(entry.File()), entry.Identity, entry.ChangedWhileRead});
  }
  std::deque<AddedEntry>().swap(state.Added);
}

}  // namespace Vorlinde::Platform
