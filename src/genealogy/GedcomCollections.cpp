#include "genealogy/GedcomCollections.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/IntegerText.hpp"
#include "platform/LineReader.hpp"
#include "platform/OrdinalText.hpp"
#include "platform/ParallelRuns.hpp"
#include "platform/TextFile.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

constexpr std::string_view kRecordStart = "0 @";

bool IsRecordStart(std::string_view line) { return line.starts_with(kRecordStart); }

bool IsDropped(std::string_view line) {
  return line.ends_with("@ SOUR") || line.ends_with("@ SUBM") || line.ends_with("@ OBJE") || line.ends_with("@ REPO");
}

// Lines laid out as the store keeps them, one after another: a part of a piece's layout.
struct Slice {
  const char* Data = nullptr;
  std::size_t Bytes = 0;
  std::uint32_t Count = 0;
};

// The lines of one group (the header, a record, a family block, the footer) as they are met,
// kept as the slices of the pieces they lie in.
class PendingGroup {
 public:
  void Add(const Slice& slice) {
    if (slice.Count == 0) return;
    if (!Slices_.empty() && Slices_.back().Data + Slices_.back().Bytes == slice.Data) {
      Slices_.back().Bytes += slice.Bytes;
      Slices_.back().Count += slice.Count;
    } else {
      Slices_.push_back(slice);
    }
  }
  std::string_view Front() const {
    return Slices_.empty() ? std::string_view() : *Models::TextList::Iterator(Slices_.front().Data);
  }
  // The group as one list: the slice itself when it is one, else the slices copied together.
  Models::TextList Keep(Models::TextStore& store) {
    Models::TextList list;
    if (Slices_.size() == 1) {
      const Slice& only = Slices_.front();
      list = store.AddLayoutView(std::string_view(only.Data, only.Bytes), only.Count);
    } else {
      std::string layout;
      std::uint32_t count = 0;
      for (const Slice& slice : Slices_) {
        layout.append(slice.Data, slice.Bytes);
        count += slice.Count;
      }
      list = store.AddLayout(layout, count);
    }
    Slices_.clear();
    return list;
  }

 private:
  std::vector<Slice> Slices_;
};

// What a worker made of a piece of the file: its lines laid out, where its level-0 lines stand
// and the first line it could not take, if any.
struct Piece {
  struct Mark {
    std::size_t Offset;  // of the line's entry in the layout
    std::uint32_t Line;  // the line's index in the piece
  };
  enum class Fault { None, IllFormed, Nul };
  std::string Layout;
  std::vector<Mark> Marks;
  std::uint32_t Lines = 0;
  Fault Stop = Fault::None;
};

// Lays out the lines of `text` (whole lines; LF, CR LF and CR end a line) up to the first
// that is not well-formed or holds a NUL character.
void ScanPiece(std::string_view text, Piece& piece) {
  piece.Layout.reserve(text.size() + text.size() / 8);
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    const std::string_view line = text.substr(at, end - at);
    at = end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
    if (!Platform::IsWellFormedLine(line)) {
      piece.Stop = Piece::Fault::IllFormed;
      return;
    }
    if (line.find('\0') != std::string_view::npos) {
      piece.Stop = Piece::Fault::Nul;
      return;
    }
    if (!line.empty() && line.front() == '0') piece.Marks.push_back({piece.Layout.size(), piece.Lines});
    Models::AppendListEntry(piece.Layout, line);
    ++piece.Lines;
  }
}

// `run` cut into about `count` pieces of whole lines.
std::vector<std::string_view> CutIntoPieces(std::string_view run, std::size_t count) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t piece = 1; piece <= count && start < run.size(); ++piece) {
    std::size_t end = piece == count ? run.size() : std::max(start, run.size() * piece / count);
    // After a line break, never between the CR and the LF of one.
    while (end < run.size() && !(run[end - 1] == '\n' || (run[end - 1] == '\r' && run[end] != '\n'))) ++end;
    pieces.push_back(run.substr(start, end - start));
    start = end;
  }
  return pieces;
}

class Splitter {
 public:
  Splitter(const Platform::LineReader& reader, const std::filesystem::path& file,
           GenealogicalDataCommunicationCollections& collections)
      : Reader_(reader), File_(file), Collections_(collections) {}

  // Walks the pieces of a run in order; raises at the first line, in file order, that the file
  // or the reading refuses.
  void TakePieces(std::vector<Piece>& pieces) {
    for (Piece& piece : pieces) TakePiece(piece);
  }

  void Finish() {
    if (State_ == State::Records) CloseRecord();
    CloseFamily();
    Collections_.HeaderLines = Header_.Keep(Store());
    Collections_.FooterLines = Footer_.Keep(Store());
  }

 private:
  enum class State { Header, Records, Families };

  Models::TextStore& Store() { return *Collections_.Store; }

  void TakePiece(Piece& piece) {
    const std::string_view layout = Store().KeepBlock(std::move(piece.Layout));
    std::size_t offset = 0;
    std::uint32_t line = 0;
    for (const Piece::Mark& mark : piece.Marks) {
      TakeLines({layout.data() + offset, mark.Offset - offset, mark.Line - line});
      Models::TextList::Iterator entry(layout.data() + mark.Offset);
      const std::string_view text = *entry;
      offset = static_cast<std::size_t>((++entry).Position() - layout.data());
      TakeLevelZero(text, Lines_ + mark.Line + 1, {layout.data() + mark.Offset, offset - mark.Offset, 1});
      line = mark.Line + 1;
    }
    TakeLines({layout.data() + offset, layout.size() - offset, piece.Lines - line});
    Lines_ += piece.Lines;
    const std::size_t stopped = Lines_ + 1;
    if (piece.Stop == Piece::Fault::IllFormed) Reader_.ThrowIllFormed(stopped);
    if (piece.Stop == Piece::Fault::Nul) {
      // GEDCOM text has no NUL characters; they show a UTF-16 file that lacks its byte-order mark.
      throw Platform::Error(File_.string() + " line " + std::to_string(stopped) +
                            ": the text holds NUL characters (UTF-16 without a byte-order mark?); save the file as "
                            "UTF-8 (or UTF-16 with a byte-order mark) and run again.");
    }
  }

  // Lines that are not level-0 lines belong to the group they stand in.
  void TakeLines(const Slice& lines) {
    switch (State_) {
      case State::Header:
        Header_.Add(lines);
        return;
      case State::Records:
        if (InIndividual_) Record_.Add(lines);
        return;
      case State::Families:
        (InFamily_ ? Family_ : Footer_).Add(lines);
        return;
    }
  }

  void TakeLevelZero(std::string_view line, std::size_t number, const Slice& entry) {
    switch (State_) {
      case State::Header:
        if (!IsRecordStart(line)) {
          Header_.Add(entry);
          return;
        }
        State_ = State::Records;
        StartRecord(line, number, entry);
        return;
      case State::Records:
        if (IsRecordStart(line)) {
          CloseRecord();
          StartRecord(line, number, entry);
        } else if (InIndividual_) {
          Record_.Add(entry);
        }
        return;
      case State::Families:
        // In the family region each level-0 line starts a group: a family block, or more footer.
        CloseFamily();
        InFamily_ = line.ends_with("@ FAM");
        (InFamily_ ? Family_ : Footer_).Add(entry);
        return;
    }
  }

  void CloseFamily() {
    if (InFamily_) Collections_.FamilyGroupLines.push_back(Family_.Keep(Store()));
    InFamily_ = false;
  }

  void StartRecord(std::string_view line, std::size_t number, const Slice& entry) {
    if (IsDropped(line)) return;
    if (line.ends_with("@ FAM")) {
      State_ = State::Families;
      InFamily_ = true;
      Family_.Add(entry);
      return;
    }
    if (!line.ends_with("@ INDI")) {
      ThrowAtLine(Platform::ErrorKind::NotSupported, {&File_, number}, 0, line,
                  "a record that is neither an individual, a family nor a source, submitter, object or repository "
                  "record stands before the first family record");
    }
    InIndividual_ = true;
    FirstLine_ = number;
    Record_.Add(entry);
  }

  void CloseRecord() {
    if (!InIndividual_) return;
    InIndividual_ = false;
    const std::optional<std::int64_t> id = GetId(Record_.Front());
    if (!id) {
      const Models::TextList lines = Record_.Keep(Store());
      throw Platform::Error(File_.string() + " line " + std::to_string(FirstLine_) +
                            ": an individual record without a readable id:\r\n" +
                            Platform::JoinLineViews(lines.Views()));
    }
    Collections_.Individuals.Add({*id, Record_.Keep(Store()), {&File_, FirstLine_}});
  }

  const Platform::LineReader& Reader_;
  const std::filesystem::path& File_;
  GenealogicalDataCommunicationCollections& Collections_;
  State State_ = State::Header;
  bool InIndividual_ = false;
  bool InFamily_ = false;
  std::size_t FirstLine_ = 0;
  std::size_t Lines_ = 0;  // taken so far
  PendingGroup Header_, Record_, Family_, Footer_;
};

// A run of whole lines laid out in pieces side by side.
std::vector<Piece> ScanRun(std::string_view run, std::size_t workers) {
  const std::vector<std::string_view> texts = CutIntoPieces(run, workers);
  std::vector<Piece> pieces(texts.size());
  Platform::ForEachRun(texts.size(), texts.size(),
                       [&](std::size_t piece, std::size_t, std::size_t) { ScanPiece(texts[piece], pieces[piece]); });
  return pieces;
}

// The runs of the file, read and laid out on a thread of their own one run ahead of the walk:
// at most two runs wait. A failure of the reading comes after the runs read before it.
class RunsAhead {
 public:
  template <typename Read>
  explicit RunsAhead(Read read)
      : Thread_([this, read](std::stop_token stop) mutable {
          try {
            read(stop, [this, &stop](std::vector<Piece> pieces) { return Put({std::move(pieces), nullptr}, stop); });
            Put({{}, nullptr}, stop);
          } catch (...) {
            Put({{}, std::current_exception()}, stop);
          }
        }) {}
  ~RunsAhead() {
    {
      // Under the lock, so that the reading thread cannot miss it between a look and a wait.
      std::lock_guard lock(Mutex_);
      Thread_.request_stop();
    }
    Changed_.notify_all();
  }
  RunsAhead(const RunsAhead&) = delete;
  RunsAhead& operator=(const RunsAhead&) = delete;

  // The next run's pieces; false after the last. Raises the reading's failure in its turn.
  bool Next(std::vector<Piece>& pieces) {
    std::unique_lock lock(Mutex_);
    Changed_.wait(lock, [this] { return !Waiting_.empty(); });
    Run run = std::move(Waiting_.front());
    Waiting_.pop_front();
    Changed_.notify_all();
    if (run.Failure) std::rethrow_exception(run.Failure);
    if (run.Pieces.empty()) return false;
    pieces = std::move(run.Pieces);
    return true;
  }

 private:
  struct Run {
    std::vector<Piece> Pieces;  // none at the end
    std::exception_ptr Failure;
  };

  // False when the walk has ended and wants no more.
  bool Put(Run run, const std::stop_token& stop) {
    std::unique_lock lock(Mutex_);
    Changed_.wait(lock, [&] { return Waiting_.size() < 2 || stop.stop_requested(); });
    if (stop.stop_requested()) return false;
    Waiting_.push_back(std::move(run));
    Changed_.notify_all();
    return true;
  }

  std::mutex Mutex_;
  std::condition_variable Changed_;
  std::deque<Run> Waiting_;
  std::jthread Thread_;  // last: it stops and is joined before the rest goes
};

// The next run of whole lines of a file in UTF-16 or UTF-32, as UTF-8 lines that end with LF;
// a line the reader refuses ends the run, and its error is kept for after the run's lines.
bool NextDecodedRun(Platform::LineReader& reader, std::size_t bytes, std::string& run, std::exception_ptr& failure) {
  run.clear();
  std::string line;
  try {
    while (run.size() < bytes && reader.Next(line)) {
      run += line;
      run += '\n';
    }
  } catch (...) {
    failure = std::current_exception();
  }
  return !run.empty();
}

}  // namespace

void IndividualsToLines::Add(IndividualRecord record) {
  if (!Index_.emplace(record.Id, Records_.size())) {
    ThrowAtLine(Platform::ErrorKind::DuplicateKey, record.Place, 0, record.Lines.front(),
                "an individual record repeats the id " + std::to_string(record.Id) + " of the record at line " +
                    std::to_string(Records_[*Index_.Find(record.Id)].Place.FirstLine));
  }
  Records_.push_back(std::move(record));
}

const IndividualRecord* IndividualsToLines::Find(std::int64_t id) const {
  const std::size_t* at = Index_.Find(id);
  return at == nullptr ? nullptr : &Records_[*at];
}

std::vector<std::string_view> GetHeaderLines(std::string_view prefix, const Models::TextList& lines) {
  std::vector<std::string_view> header;
  for (const std::string_view line : lines) {
    if (line.starts_with(prefix)) break;
    header.push_back(line);
  }
  return header;
}

std::optional<std::int64_t> GetId(std::string_view line) {
  // The second of the pieces between "@" signs.
  const std::size_t first = line.find('@');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t second = line.find('@', first + 1);
  std::string_view number =
      line.substr(first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
  if (CharacterCount(number) < 2) return std::nullopt;
  // The first character may be more than one byte.
  std::size_t digits = 1;
  while (digits < number.size() && (static_cast<unsigned char>(number[digits]) & 0xC0) == 0x80) ++digits;
  return Platform::ParseInteger(number.substr(digits));
}

GenealogicalDataCommunicationCollections GetGenealogicalDataCommunicationCollections(const Input& input,
                                                                                     std::size_t runBytes) {
  GenealogicalDataCommunicationCollections collections;
  const auto& file = input.GenealogicalDataCommunicationFile;
  std::error_code missing;
  if (!file || file->empty() || !std::filesystem::is_regular_file(*file, missing)) return collections;
  Platform::LineReader reader(*file);
  Splitter splitter(reader, *file, collections);
  const std::size_t workers = Platform::WorkerCount(runBytes, 64 << 10);
  const bool utf8 =
      reader.Encoding() == Platform::TextEncoding::Utf8 || reader.Encoding() == Platform::TextEncoding::Utf8WithMark;
  RunsAhead runs([&](const std::stop_token& stop, const auto& put) {
    if (utf8) {
      for (std::string_view run; !stop.stop_requested() && reader.NextRun(run, runBytes);) {
        if (!put(ScanRun(run, workers))) return;
      }
      return;
    }
    std::string run;
    std::exception_ptr failure;
    while (!stop.stop_requested() && NextDecodedRun(reader, runBytes, run, failure)) {
      if (!put(ScanRun(run, workers)) || failure) break;
    }
    if (failure) std::rethrow_exception(failure);
  });
  for (std::vector<Piece> pieces; runs.Next(pieces);) splitter.TakePieces(pieces);
  splitter.Finish();
  return collections;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
