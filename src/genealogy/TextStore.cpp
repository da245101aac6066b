#include "genealogy/TextStore.hpp"

#include <cstring>

namespace Vorlinde::Models {

namespace {

// Small pieces share blocks of this size; a larger piece gets room of its own.
constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

char* TextStore::Room(std::size_t bytes) {
  if (bytes > kBlockBytes / 4) return Large_.emplace_back(std::make_unique<char[]>(bytes)).get();
  if (bytes > Left_) {
    Next_ = Blocks_.emplace_back(std::make_unique<char[]>(kBlockBytes)).get();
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
  for (const std::string_view text : texts) bytes += sizeof(std::uint32_t) + text.size();
  char* room = bytes == 0 ? nullptr : Room(bytes);
  char* at = room;
  for (const std::string_view text : texts) {
    const auto length = static_cast<std::uint32_t>(text.size());
    std::memcpy(at, &length, sizeof(length));
    if (length > 0) std::memcpy(at + sizeof(length), text.data(), length);
    at += sizeof(length) + length;
  }
  return TextList(
      {room == nullptr ? "" : room, static_cast<std::uint32_t>(bytes), static_cast<std::uint32_t>(texts.size())});
}

TextList TextStore::AddLayout(std::string_view layout, std::uint32_t count) {
  char* room = layout.empty() ? nullptr : Room(layout.size());
  if (room != nullptr) std::memcpy(room, layout.data(), layout.size());
  return TextList({room == nullptr ? "" : room, static_cast<std::uint32_t>(layout.size()), count});
}

}  // namespace Vorlinde::Models
