#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "genealogy/PeopleJsonScanner.hpp"
#include "genealogy/PersonJsonReader.hpp"
#include "platform/Error.hpp"

namespace Vorlinde::Models {

namespace {

namespace fs = std::filesystem;

// In the written layout a person's member name opens a line after exactly two spaces, and no
// line starts inside a string, so the document can be cut there. A cut that is wrong for some
// other layout only makes a piece fail, which sends the file to the sequential reader.
constexpr std::string_view kMemberStart = "\n  \"";
constexpr std::size_t kBefore = kMemberStart.size() - 1;  // the bytes of a start before its quotation mark
// How far a piece is read on at a time past its share while its end is sought, and the most it
// may hold: a person larger than that leaves the file to the sequential reader.
constexpr std::size_t kStep = 64 << 10;
constexpr std::size_t kMostWindow = 64 << 20;

// Checks the pieces of one file, one at a time, through a window of the file's bytes. Piece
// `index` runs from the first member start at or after `index` times the share to the first
// one at or after the next share (or the file's end), so the pieces meet without a gap; a
// share without a member start of its own gives an empty piece.
class PieceChecker {
 public:
  PieceChecker(const fs::path& file, std::uint64_t size, std::uint64_t share)
      : In_(file, std::ios::binary), Size_(size), Share_(share) {
    Window_.reserve(share + kBefore + kStep);
  }

  bool Opened() const { return static_cast<bool>(In_); }

  PeoplePieceVerdict Check(std::uint64_t index) {
    const std::uint64_t start = index * Share_;
    const std::uint64_t end = std::min(start + Share_, Size_);
    Window_.clear();
    WindowStart_ = index == 0 ? 0 : start - kBefore;
    if (!Read(end - WindowStart_)) return PeoplePieceVerdict::Unknown;
    const std::uint64_t from = index == 0 ? 0 : FindMemberStart(start);
    if (index > 0 && from >= end) return PeoplePieceVerdict::Valid;  // the piece before holds this share
    std::uint64_t to = Size_;
    if (end < Size_ && !FindPieceEnd(end, to)) return PeoplePieceVerdict::Unknown;
    const std::string_view text(Window_.data() + (from - WindowStart_), to - from);
    return ScanPeoplePiece(text, index == 0, to == Size_);
  }

 private:
  std::uint64_t WindowEnd() const { return WindowStart_ + Window_.size(); }

  // Appends the next `count` bytes of the file to the window.
  bool Read(std::uint64_t count) {
    const std::size_t before = Window_.size();
    Window_.resize(before + count);
    In_.clear();
    In_.seekg(static_cast<std::streamoff>(WindowStart_ + before));
    In_.read(Window_.data() + before, static_cast<std::streamsize>(count));
    return In_.gcount() == static_cast<std::streamsize>(count);
  }

  // The first member start whose quotation mark is at or after `at` within the window, or the
  // window's end.
  std::uint64_t FindMemberStart(std::uint64_t at) const {
    const char* begin = Window_.data();
    const char* end = begin + Window_.size();
    const char* line = begin + (at - kBefore - WindowStart_);
    while (end - line >= static_cast<std::ptrdiff_t>(kMemberStart.size())) {
      line = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(end - line)));
      if (line == nullptr || end - line < static_cast<std::ptrdiff_t>(kMemberStart.size())) break;
      if (std::memcmp(line, kMemberStart.data(), kMemberStart.size()) == 0) {
        return WindowStart_ + static_cast<std::uint64_t>(line - begin) + kBefore;
      }
      ++line;
    }
    return WindowEnd();
  }

  // The first member start at or after `at`, reading on as far as needed; the file's end when
  // there is none. False when the file ends early or the window would grow too large.
  bool FindPieceEnd(std::uint64_t at, std::uint64_t& found) {
    for (;;) {
      found = FindMemberStart(at);
      if (found < WindowEnd()) return true;
      if (WindowEnd() == Size_) {
        found = Size_;
        return true;
      }
      // A start whose quotation mark lies beyond the window may begin within its last bytes.
      at = WindowEnd();
      if (Window_.size() + kStep > kMostWindow) return false;
      if (!Read(std::min<std::uint64_t>(kStep, Size_ - WindowEnd()))) return false;
    }
  }

  std::ifstream In_;
  std::uint64_t Size_, Share_;
  std::string Window_;
  std::uint64_t WindowStart_ = 0;
};

// Checks every piece on as many threads as the machine has cores; Unknown as soon as any piece
// is.
PeoplePieceVerdict CheckPieces(const fs::path& file, std::uint64_t size, std::uint64_t share) {
  const std::uint64_t count = std::max<std::uint64_t>(1, (size + share - 1) / share);
  std::atomic<std::uint64_t> next{0};
  std::atomic<bool> unknown{false}, null{false};
  const auto work = [&] {
    try {
      PieceChecker checker(file, size, share);
      if (!checker.Opened()) unknown = true;
      for (std::uint64_t index = next++; index < count && !unknown; index = next++) {
        const PeoplePieceVerdict verdict = checker.Check(index);
        if (verdict == PeoplePieceVerdict::Unknown) unknown = true;
        if (verdict == PeoplePieceVerdict::NullDocument) null = true;
      }
    } catch (...) {
      unknown = true;  // out of memory, say: the sequential reader decides then
    }
  };
  const auto cores = static_cast<std::uint64_t>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::thread> helpers;
  for (std::uint64_t i = 1; i < std::min(count, cores); ++i) {
    try {
      helpers.emplace_back(work);
    } catch (...) {
      break;  // fewer threads check the same pieces
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (unknown) return PeoplePieceVerdict::Unknown;
  return null ? PeoplePieceVerdict::NullDocument : PeoplePieceVerdict::Valid;
}

}  // namespace

bool CheckPeopleFile(const fs::path& file, std::string_view source, std::size_t pieceBytes) {
  std::ifstream input(file, std::ios::binary);
  if (!input) throw Platform::Error(Platform::ErrorKind::InputOutput, "Could not open " + std::string(source));
  std::error_code failed;
  const std::uint64_t size = fs::file_size(file, failed);
  if (!failed) {
    // A share at least as long as a member start keeps the pieces' windows apart from the start.
    const std::uint64_t share = std::max<std::uint64_t>(pieceBytes, 2 * kMemberStart.size());
    const PeoplePieceVerdict verdict = CheckPieces(file, size, share);
    if (verdict != PeoplePieceVerdict::Unknown) return verdict == PeoplePieceVerdict::Valid;
  }
  ReadPeople(input, source, nullptr);
  return true;
}

}  // namespace Vorlinde::Models
