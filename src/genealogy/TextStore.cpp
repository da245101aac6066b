#include "genealogy/TextStore.hpp"

#include <cstdint>
#include <cstring>

#include "platform/Error.hpp"

namespace Vorlinde::Models {

namespace {

// Small pieces share blocks of this size; a larger piece gets room of its own. A block is not
// cleared, so the pages of its unused end are never touched.
constexpr std::size_t kBlockBytes = 1 << 20;

// A list's size is kept in 32 bits: far beyond any record, but checked rather than cut.
void CheckListSize(std::size_t bytes) {
  if (bytes > UINT32_MAX)
    throw Platform::Error(Platform::ErrorKind::NotSupported, "A list of texts is over 4 GiB long");
}

}  // namespace

char* TextStore::Room(std::size_t bytes) {
  if (bytes > kBlockBytes / 4) return Large_.emplace_back(std::make_unique_for_overwrite<char[]>(bytes)).get();
  if (bytes > Left_) {
    Next_ = Blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(kBlockBytes)).get();
    Left_ = kBlockBytes;
  }
  char* room = Next_;
  Next_ += bytes;
  Left_ -= bytes;
  return room;
}

std::string_view TextStore::AddText(std::string_view text) {
  if (text.empty()) return std::string_view("");
  char* room = Room(text.size());
  std::memcpy(room, text.data(), text.size());
  return {room, text.size()};
}

TextList TextStore::AddList(const std::vector<std::string_view>& texts) {
  std::size_t bytes = 0;
  for (const std::string_view text : texts) bytes += ListEntryHead(text) + text.size();
  CheckListSize(bytes);
  char* room = bytes == 0 ? nullptr : Room(bytes);
  char* at = room;
  for (const std::string_view text : texts) at = WriteListEntry(at, text);
  return TextList(
      {room == nullptr ? "" : room, static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(texts.size())});
}

std::string_view TextStore::KeepBlock(std::string block) { return Kept_.emplace_back(std::move(block)); }

TextList TextStore::AddLayoutView(std::string_view layout, std::uint32_t count) {
  CheckListSize(layout.size());
  return TextList({layout.empty() ? "" : layout.data(), static_cast<std::uint32_t>(layout.size()), count});
}

TextList TextStore::AddLayout(std::string_view layout, std::uint32_t count) {
  CheckListSize(layout.size());
  char* room = layout.empty() ? nullptr : Room(layout.size());
  if (room != nullptr) std::memcpy(room, layout.data(), layout.size());
  return TextList({room == nullptr ? "" : room, static_cast<std::uint32_t>(layout.size()), count});
}

}  // namespace Vorlinde::Models
