// The owner of the texts and lists that genealogy records view.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "genealogy/Person.hpp"

namespace Vorlinde::Models {

// Owns the texts and lists that records view. What it hands out stays where it is while the
// store lives, however much is added later. One thread at a time adds to a store.
class TextStore {
 public:
  TextStore() = default;
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  std::string_view AddText(std::string_view text);
  TextList AddList(const std::vector<std::string_view>& texts);
  // Keeps `other` and so what it handed out, as long as this store.
  void Adopt(std::unique_ptr<TextStore> other) { Adopted_.push_back(std::move(other)); }
  // Keeps `block` whole; its bytes stay where the returned view shows them.
  std::string_view KeepBlock(std::string block);
  // A list of `count` texts laid out in a block this store keeps, viewed where it stands.
  TextList AddLayoutView(std::string_view layout, std::uint32_t count);
  // A list of `count` texts already laid out as `AppendListEntry` lays them out.
  TextList AddLayout(std::string_view layout, std::uint32_t count);
  template <typename Texts>
  TextList AddListOf(const Texts& texts) {
    std::vector<std::string_view> views(std::begin(texts), std::end(texts));
    return AddList(views);
  }

 private:
  char* Room(std::size_t bytes);
  std::vector<std::unique_ptr<char[]>> Blocks_;
  std::vector<std::unique_ptr<char[]>> Large_;
  std::vector<std::unique_ptr<TextStore>> Adopted_;
  std::deque<std::string> Kept_;
  char* Next_ = nullptr;
  std::size_t Left_ = 0;
};

}  // namespace Vorlinde::Models
