#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/StopRequest.hpp"
#include "platform/SystemCall.hpp"
#include "platform/TemporaryFile.hpp"
#include "platform/ZipArchive.hpp"
#include "platform/ZipDirectory.hpp"
#include "platform/ZipFormat.hpp"

namespace Vorlinde::Platform {

namespace {

namespace fs = std::filesystem;
using ZipFormat::EntryRecord;

// The level zlib itself defaults to.
constexpr int kDefaultCompressionLevel = 6;
constexpr std::size_t kBufferSize = 256 << 10;
constexpr std::size_t kMaxNameSize = 0xFFFF;
constexpr std::uint32_t kDosDirectory = 0x10;
constexpr mode_t kFolderModeWithoutFolder = S_IFDIR | 0755;

void FlushFolderOf(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const UniqueFd fd(SystemCall::Open(folder.c_str(), O_RDONLY | O_DIRECTORY));
  if (!fd.IsOpen()) ThrowSystemError(errno, "Could not open", folder);
  if (SystemCall::Fsync(fd.Get()) != 0) ThrowSystemError(errno, "Could not flush to disk", folder);
}

Timestamp LastWriteOf(const struct stat& info) {
  return Timestamp{std::chrono::seconds{info.st_mtim.tv_sec}} + TickDuration{info.st_mtim.tv_nsec / 100};
}

std::uint32_t ExternalAttributes(mode_t mode) {
  const auto unixMode = static_cast<std::uint32_t>(mode & 0xFFFF) << 16;
  return S_ISDIR(mode) ? unixMode | kDosDirectory : unixMode;
}

// The names and paths of the entries, in blocks that never move, so that views of them stay
// valid while more are added: an archive may hold tens of thousands of entries.
class TextArena {
 public:
  // A copy of `text`, followed by a NUL so that a path can be passed to the system as it is.
  std::string_view Store(std::string_view text) {
    if (Blocks_.empty() || Free_ < text.size() + 1) {
      const std::size_t size = std::max(kBlockSize, text.size() + 1);
      Blocks_.push_back(std::make_unique<char[]>(size));
      Next_ = Blocks_.back().get();
      Free_ = size;
    }
    char* at = Next_;
    std::memcpy(at, text.data(), text.size());
    at[text.size()] = '\0';
    Next_ += text.size() + 1;
    Free_ -= text.size() + 1;
    return {at, text.size()};
  }

 private:
  static constexpr std::size_t kBlockSize = 64 << 10;
  std::vector<std::unique_ptr<char[]>> Blocks_;
  char* Next_ = nullptr;
  std::size_t Free_ = 0;
};

// The entry names of the archive by hash, open addressing over the names' positions; the
// names themselves stay where they are stored.
class NameSet {
 public:
  bool Contains(std::string_view name) const { return !Slots_.empty() && Slots_[Find(name)] != 0; }
  void Insert(std::string_view name) {
    if ((Names_.size() + 1) * 2 > Slots_.size()) Grow();
    Names_.push_back(name);
    Slots_[Find(name)] = static_cast<std::uint32_t>(Names_.size());
  }

 private:
  std::size_t Find(std::string_view name) const {
    const std::size_t mask = Slots_.size() - 1;
    std::size_t slot = std::hash<std::string_view>{}(name)&mask;
    while (Slots_[slot] != 0 && Names_[Slots_[slot] - 1] != name) slot = (slot + 1) & mask;
    return slot;
  }
  void Grow() {
    Slots_.assign(std::max<std::size_t>(64, Slots_.size() * 2), 0);
    for (std::size_t index = 0; index < Names_.size(); ++index) {
      const std::size_t slot = Find(Names_[index]);
      if (Slots_[slot] == 0) Slots_[slot] = static_cast<std::uint32_t>(index + 1);
    }
  }
  std::vector<std::string_view> Names_;
  std::vector<std::uint32_t> Slots_;  // 0 for a free slot, else the name's position + 1
};

// What is kept of an entry until the archive is in place.
struct AddedEntry {
  EntryRecord Record;
  std::string_view Name;
  std::string_view File;  // NUL-terminated; empty for a folder
  FileIdentity Identity{};
  bool ChangedWhileRead = false;
};

// The archive being written, buffered, every byte through the platform's write calls. Counts
// the bytes it was given, which is where they are in the file.
class ArchiveOutput {
 public:
  ArchiveOutput(int fd, const fs::path& archive) : Fd_(fd), Archive_(archive) { Buffer_.reserve(kBufferSize); }

  std::uint64_t Offset() const { return Flushed_ + Buffer_.size(); }
  void Append(std::string_view bytes) {
    Buffer_.append(bytes);
    if (Buffer_.size() >= kBufferSize) Flush();
  }
  void Flush() {
    for (std::string_view rest = Buffer_; !rest.empty();) {
      const ssize_t put = SystemCall::Write(Fd_, rest.data(), rest.size());
      if (put < 0) ThrowSystemError(errno, "Could not write the archive", Archive_);
      rest.remove_prefix(static_cast<std::size_t>(put));
    }
    Flushed_ += Buffer_.size();
    Buffer_.clear();
  }
  // Writes `bytes` again at `offset`, before `Offset()`: in the file as far as they were
  // flushed, in the buffer for the rest.
  void Rewrite(std::uint64_t offset, std::string_view bytes) {
    while (offset < Flushed_ && !bytes.empty()) {
      const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), Flushed_ - offset));
      const ssize_t put = SystemCall::WriteAt(Fd_, bytes.data(), length, static_cast<off_t>(offset));
      if (put < 0) ThrowSystemError(errno, "Could not write the archive", Archive_);
      bytes.remove_prefix(static_cast<std::size_t>(put));
      offset += static_cast<std::uint64_t>(put);
    }
    if (!bytes.empty()) std::memcpy(Buffer_.data() + (offset - Flushed_), bytes.data(), bytes.size());
  }

 private:
  int Fd_;
  const fs::path& Archive_;
  std::string Buffer_;
  std::uint64_t Flushed_ = 0;
};

[[noreturn]] void ThrowUnreadable(const fs::path& file) {
  ThrowSystemError(errno, "Could not read the file to pack", file);
}

// Deflates files into the archive, one after the other, with one compression state.
class EntryPacker {
 public:
  EntryPacker(ArchiveOutput& output, const fs::path& archive)
      : Output_(output), Archive_(archive), Input_(kBufferSize, '\0'), Compressed_(kBufferSize, '\0') {
    if (deflateInit2(&Stream_, kDefaultCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw Error(ErrorKind::InputOutput, "Could not write the archive '" + archive.string() + "': zlib has no memory");
    }
  }
  ~EntryPacker() { deflateEnd(&Stream_); }
  EntryPacker(const EntryPacker&) = delete;
  EntryPacker& operator=(const EntryPacker&) = delete;

  // Writes the local header and the deflated content of the file of `entry`, read once, and
  // then the header again with the CRC and sizes of what was read. A file written to while it
  // was read is packed as read, but marked so that it is not deleted.
  void Pack(AddedEntry& entry) {
    const fs::path file(entry.File);
    const UniqueFd fd(SystemCall::Open(entry.File.data(), O_RDONLY | O_NOFOLLOW));
    if (!fd.IsOpen()) ThrowUnreadable(file);
    struct stat opened {};
    if (fstat(fd.Get(), &opened) != 0) ThrowUnreadable(file);
    if (!S_ISREG(opened.st_mode)) {
      throw Error(ErrorKind::InputOutput, "'" + file.string() + "' is not a regular file and is not packed.");
    }
    entry.Identity = IdentityOf(opened);
    EntryRecord& record = entry.Record;
    record.ExternalAttributes = ExternalAttributes(opened.st_mode);
    record.DosDateTime = ZipFormat::DosDateTime(LastWriteOf(opened));
    record.Zip64Local = ZipFormat::NeedsZip64Sizes(static_cast<std::uint64_t>(opened.st_size));
    std::string header;
    ZipFormat::AppendLocalHeader(header, record, entry.Name);
    Output_.Append(header);
    const std::uint64_t contentStart = Output_.Offset();
    record.Size = Deflate(fd.Get(), file, record.Crc);
    record.CompressedSize = Output_.Offset() - contentStart;
    struct stat closed {};
    entry.ChangedWhileRead =
        fstat(fd.Get(), &closed) != 0 || IdentityOf(closed) != entry.Identity || record.Size != entry.Identity.Size;
    if (!ZipFormat::FitsLocalHeader(record)) {
      throw Error(ErrorKind::InputOutput, "'" + file.string() + "' grew past 4 GiB while it was packed into '" +
                                              Archive_.string() + "' and is not packed.");
    }
    header.clear();
    ZipFormat::AppendLocalHeader(header, record, entry.Name);
    Output_.Rewrite(record.Offset, header);
  }

 private:
  // Reads the file to its end and writes it deflated; returns the bytes read.
  std::uint64_t Deflate(int fd, const fs::path& file, std::uint32_t& crc) {
    if (deflateReset(&Stream_) != Z_OK) throw Error(ErrorKind::InputOutput, "Could not reset zlib");
    uLong sum = crc32(0, nullptr, 0);
    std::uint64_t total = 0;
    for (int flush = Z_NO_FLUSH; flush != Z_FINISH;) {
      const ssize_t got = SystemCall::Read(fd, Input_.data(), Input_.size());
      if (got < 0) ThrowUnreadable(file);
      const auto length = static_cast<std::size_t>(got);
      sum = crc32(sum, reinterpret_cast<const Bytef*>(Input_.data()), static_cast<uInt>(length));
      total += length;
      flush = length == 0 ? Z_FINISH : Z_NO_FLUSH;
      Stream_.next_in = reinterpret_cast<Bytef*>(Input_.data());
      Stream_.avail_in = static_cast<uInt>(length);
      int status;
      do {
        Stream_.next_out = reinterpret_cast<Bytef*>(Compressed_.data());
        Stream_.avail_out = static_cast<uInt>(Compressed_.size());
        status = deflate(&Stream_, flush);
        if (status == Z_STREAM_ERROR) throw Error(ErrorKind::InputOutput, "zlib failed on '" + file.string() + "'");
        Output_.Append(std::string_view(Compressed_.data(), Compressed_.size() - Stream_.avail_out));
      } while (Stream_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
    }
    crc = static_cast<std::uint32_t>(sum);
    return total;
  }

  ArchiveOutput& Output_;
  const fs::path& Archive_;
  z_stream Stream_{};
  std::string Input_;
  std::string Compressed_;
};

// Appends `length` bytes of `fd` from `offset` to the output.
void CopyBytes(int fd, std::uint64_t offset, std::uint64_t length, ArchiveOutput& output, const fs::path& archive) {
  std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(length, kBufferSize)), '\0');
  while (length > 0) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
    const ssize_t got = SystemCall::ReadAt(fd, buffer.data(), wanted, static_cast<off_t>(offset));
    if (got < 0) ThrowSystemError(errno, "Could not read", archive);
    if (got == 0) {
      throw Error(ErrorKind::InputOutput,
                  "'" + archive.string() + "' is not a readable zip archive: it ended while it was read");
    }
    output.Append(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    offset += static_cast<std::uint64_t>(got);
    length -= static_cast<std::uint64_t>(got);
  }
}

[[noreturn]] void ThrowNotReadable(const fs::path& archive, const std::string& reason) {
  throw Error(ErrorKind::InputOutput, "'" + archive.string() + "' is not a readable zip archive: " + reason);
}

}  // namespace

struct ZipWriter::State {
  std::optional<TemporaryFile> Written;  // the new form of the archive until Commit puts it in place
  UniqueFd Original;                     // the archive being updated
  bool Replaces = false;
  bool Prepared = false;
  // Where the updated archive's central directory lies; everything before it is kept as it is,
  // so the offsets its headers hold stay true.
  ZipFormat::EndRecord OriginalEnd;
  TextArena Texts;
  NameSet Names;
  std::deque<AddedEntry> Added;
  std::vector<PackedFile> Packed;

  // Leaves every file as it was before the writer started.
  void Abandon() { Written.reset(); }
};

ZipWriter::ZipWriter(fs::path path, std::unique_ptr<State> state) : Path_(std::move(path)), State_(std::move(state)) {}

ZipWriter::ZipWriter(ZipWriter&&) noexcept = default;
ZipWriter& ZipWriter::operator=(ZipWriter&&) noexcept = default;
ZipWriter::~ZipWriter() = default;

namespace {

// Reads the names of the archive being updated and where its directory lies. Only an archive
// whose entries begin at its first byte is taken: its bytes are then kept as they are.
void ReadOriginal(int fd, const fs::path& archive, ZipFormat::EndRecord& end, TextArena& texts, NameSet& names) {
  ZipDirectory::ArchiveInput input(fd, archive);
  ZipDirectory::Fault fault;
  std::optional<ZipFormat::EndRecord> found = ZipDirectory::ReadEnd(input, fault);
  if (!found) ThrowNotReadable(archive, fault.Reason);
  std::uint64_t first = found->DirectoryOffset;
  const bool read = ZipDirectory::ForEachCentralEntry(
      input, *found,
      [&](const ZipFormat::CentralEntry& entry) {
        names.Insert(texts.Store(entry.Name));
        first = std::min(first, entry.Record.Offset);
        return true;
      },
      fault);
  if (!read) ThrowNotReadable(archive, fault.Reason);
  if (first != 0) ThrowNotReadable(archive, "its entries do not begin at the start of the file");
  end = std::move(*found);
}

// The entry's path and name share one stored text where the name is the end of the path, as
// it most often is.
void AddEntry(std::deque<AddedEntry>& entries, TextArena& texts, NameSet& names, std::string_view name,
              std::string_view file, const EntryRecord& record) {
  AddedEntry& added = entries.emplace_back();
  added.Record = record;
  if (!file.empty() && file.size() > name.size() && file.ends_with(name)) {
    added.File = texts.Store(file);
    added.Name = added.File.substr(file.size() - name.size());
  } else {
    if (!file.empty()) added.File = texts.Store(file);
    added.Name = texts.Store(name);
  }
  names.Insert(added.Name);
}

}  // namespace

ZipWriter ZipWriter::Open(const fs::path& archive, bool update) {
  StopIfRequested();
  auto state = std::make_unique<State>();
  if (update) {
    state->Original = UniqueFd(SystemCall::Open(archive.c_str(), O_RDONLY | O_NOFOLLOW));
    if (!state->Original.IsOpen()) ThrowSystemError(errno, "Could not open", archive);
    state->Replaces = true;
    ReadOriginal(state->Original.Get(), archive, state->OriginalEnd, state->Texts, state->Names);
  }
  state->Written.emplace(archive);
  return ZipWriter(archive, std::move(state));
}

ZipWriter ZipWriter::Create(const fs::path& archive) { return Open(archive, false); }

ZipWriter ZipWriter::Update(const fs::path& archive) { return Open(archive, true); }

bool ZipWriter::HoldsEntry(std::string_view name) const { return State_->Names.Contains(name); }

void ZipWriter::AddDirectory(std::string_view name, const fs::path& folder) {
  const std::string entryName = std::string(name) + "/";
  if (HoldsEntry(entryName)) return;
  if (entryName.size() > kMaxNameSize) {
    throw Error(ErrorKind::InputOutput, "Could not add the folder entry '" + entryName + "' to '" + Path_.string() +
                                            "': the name is longer than an archive holds.");
  }
  EntryRecord record;
  record.Method = ZipFormat::kMethodStored;
  record.Flags = ZipFormat::NameFlags(entryName);
  mode_t mode = kFolderModeWithoutFolder;
  Timestamp lastWrite = Now();
  struct stat info {};
  if (!folder.empty() && lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    mode = info.st_mode;
    lastWrite = LastWriteOf(info);
  }
  record.ExternalAttributes = ExternalAttributes(mode);
  record.DosDateTime = ZipFormat::DosDateTime(lastWrite);
  AddEntry(State_->Added, State_->Texts, State_->Names, entryName, {}, record);
}

void ZipWriter::AddFile(std::string_view name, const fs::path& file) {
  StopIfRequested();
  if (HoldsEntry(name)) {
    throw Error(ErrorKind::DuplicateKey,
                "The archive '" + Path_.string() + "' already holds an entry '" + std::string(name) + "'.");
  }
  struct stat info {};
  if (lstat(file.c_str(), &info) != 0) ThrowSystemError(errno, "Could not read", file);
  if (!S_ISREG(info.st_mode)) {
    throw Error(ErrorKind::InputOutput, "'" + file.string() + "' is not a regular file and is not packed.");
  }
  if (name.size() > kMaxNameSize) {
    throw Error(ErrorKind::NotSupported, "The name of '" + file.string() + "' cannot be stored in '" + Path_.string() +
                                             "': it is longer than an archive holds.");
  }
  EntryRecord record;
  record.Method = ZipFormat::kMethodDeflated;
  record.Flags = ZipFormat::NameFlags(name);
  AddEntry(State_->Added, State_->Texts, State_->Names, name, file.native(), record);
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
  if (!State_->Written || !State_->Prepared) {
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

// Writes the entries, then the central directory (an updated archive's own headers first, as
// they were) and the end records. Returns the archive's size.
std::uint64_t WriteArchive(int fd, const fs::path& archive, int original, const ZipFormat::EndRecord& originalEnd,
                           std::deque<AddedEntry>& added) {
  ArchiveOutput output(fd, archive);
  if (original >= 0) CopyBytes(original, 0, originalEnd.DirectoryOffset, output, archive);
  {
    EntryPacker packer(output, archive);
    std::string header;
    for (AddedEntry& entry : added) {
      entry.Record.Offset = output.Offset();
      if (entry.File.empty()) {
        header.clear();
        ZipFormat::AppendLocalHeader(header, entry.Record, entry.Name);
        output.Append(header);
      } else {
        packer.Pack(entry);
      }
    }
  }
  ZipFormat::EndRecord end;
  end.DirectoryOffset = output.Offset();
  end.Entries = originalEnd.Entries + added.size();
  end.Comment = originalEnd.Comment;
  if (original >= 0) CopyBytes(original, originalEnd.DirectoryOffset, originalEnd.DirectorySize, output, archive);
  std::string header;
  for (const AddedEntry& entry : added) {
    header.clear();
    ZipFormat::AppendCentralHeader(header, entry.Record, entry.Name);
    output.Append(header);
  }
  end.DirectorySize = output.Offset() - end.DirectoryOffset;
  header.clear();
  ZipFormat::AppendEnd(header, end);
  output.Append(header);
  output.Flush();
  return output.Offset();
}

bool SameRecord(const EntryRecord& read, const EntryRecord& written) {
  return read.Offset == written.Offset && read.CompressedSize == written.CompressedSize && read.Size == written.Size &&
         read.Crc == written.Crc && read.DosDateTime == written.DosDateTime &&
         read.ExternalAttributes == written.ExternalAttributes && read.Flags == written.Flags &&
         read.Method == written.Method;
}

// Reads every entry back from the archive on disk, those an update kept included: only what
// the archive holds counts as packed, and an update must not spoil what it held before.
void ReadBack(const fs::path& written, std::uint64_t size, const fs::path& archive, std::uint64_t keptEntries,
              const std::deque<AddedEntry>& added) {
  const UniqueFd fd(SystemCall::Open(written.c_str(), O_RDONLY | O_NOFOLLOW));
  if (!fd.IsOpen()) ThrowSystemError(errno, "Could not read back", archive);
  ZipDirectory::ArchiveInput directory(fd.Get(), archive);
  ZipDirectory::ArchiveInput content(fd.Get(), archive);
  const auto fail = [&](std::string_view entry) {
    throw Error(ErrorKind::InputOutput,
                "The archive '" + archive.string() + "' does not hold '" + std::string(entry) + "' as it was written.");
  };
  const auto unreadable = [&](const std::string& reason) {
    throw Error(ErrorKind::InputOutput, "The archive '" + archive.string() + "' does not read back: " + reason);
  };
  if (directory.Size() != size) {
    unreadable("it holds " + std::to_string(directory.Size()) + " bytes of " + std::to_string(size));
  }
  ZipDirectory::Fault fault;
  const std::optional<ZipFormat::EndRecord> end = ZipDirectory::ReadEnd(directory, fault);
  if (!end) unreadable(fault.Reason);
  if (end->Entries != keptEntries + added.size()) unreadable("it counts " + std::to_string(end->Entries) + " entries");
  ZipDirectory::EntryChecker checker;
  std::uint64_t index = 0;
  auto next = added.begin();
  const bool read = ZipDirectory::ForEachCentralEntry(
      directory, *end,
      [&](const ZipFormat::CentralEntry& entry) {
        if (!checker.ReadsBack(content, entry, end->DirectoryOffset)) fail(entry.Name);
        if (index++ >= keptEntries) {
          const AddedEntry& expected = *next++;
          if (entry.Name != expected.Name || !SameRecord(entry.Record, expected.Record)) fail(expected.Name);
        }
        return true;
      },
      fault);
  if (!read) unreadable(fault.Reason);
}

}  // namespace

void ZipWriter::WriteAndVerify() {
  State& state = *State_;
  if (state.Added.empty()) throw Error(ErrorKind::Plain, "The archive '" + Path_.string() + "' would be empty.");
  TemporaryFile& written = *state.Written;
  const std::uint64_t size = WriteArchive(written.Fd().Get(), Path_, state.Replaces ? state.Original.Get() : -1,
                                          state.OriginalEnd, state.Added);
  struct stat original {};
  const mode_t mode = state.Replaces && fstat(state.Original.Get(), &original) == 0 ? (original.st_mode & 07777)
                                                                                    : SystemCall::NewFileMode();
  if (fchmod(written.Fd().Get(), mode) != 0) ThrowSystemError(errno, "Could not set the access rights of", Path_);
  if (SystemCall::Fsync(written.Fd().Get()) != 0) ThrowSystemError(errno, "Could not flush to disk", Path_);
  written.Fd().Close(Path_);
  ReadBack(written.Path(), size, Path_, state.OriginalEnd.Entries, state.Added);
  state.Prepared = true;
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
  for (; !state.Added.empty(); state.Added.pop_front()) {
    const AddedEntry& entry = state.Added.front();
    if (!entry.File.empty()) state.Packed.push_back({std::string(entry.File), entry.Identity, entry.ChangedWhileRead});
  }
  state.Names = NameSet();
  state.Texts = TextArena();
}

}  // namespace Vorlinde::Platform
