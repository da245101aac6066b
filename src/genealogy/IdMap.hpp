// A map from person or record id to a value, made for hundreds of thousands of ids: the values
// lie side by side in the order they were added and the ids in one open table, so a look-up
// touches two places of memory and an insertion allocates nothing once room is reserved.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

template <typename Value>
class IdMap {
 public:
  // Makes room for `count` ids, so that adding them moves nothing.
  void reserve(std::size_t count) {
    Values_.reserve(count);
    Ids_.reserve(count);
    if (count * 2 > Slots_.size()) Rehash(count * 2);
  }

  // Adds `value` under `id`; false (and nothing added) when `id` has a value already.
  bool emplace(std::int64_t id, Value value) {
    if ((Values_.size() + 1) * 2 > Slots_.size()) Rehash(std::max<std::size_t>(Slots_.size() * 2, 16));
    std::size_t at = SlotOf(id);
    while (Slots_[at] != kEmpty) {
      if (Ids_[Slots_[at]] == id) return false;
      at = (at + 1) & (Slots_.size() - 1);
    }
    Slots_[at] = static_cast<std::uint32_t>(Values_.size());
    Ids_.push_back(id);
    Values_.push_back(std::move(value));
    return true;
  }

  // The value of `id`, or nullptr. Stays valid while nothing is added.
  const Value* Find(std::int64_t id) const {
    if (Slots_.empty()) return nullptr;
    for (std::size_t at = SlotOf(id); Slots_[at] != kEmpty; at = (at + 1) & (Slots_.size() - 1)) {
      if (Ids_[Slots_[at]] == id) return &Values_[Slots_[at]];
    }
    return nullptr;
  }
  bool contains(std::int64_t id) const { return Find(id) != nullptr; }
  // The value of `id`; raises std::out_of_range when there is none.
  const Value& at(std::int64_t id) const {
    const Value* value = Find(id);
    if (value == nullptr) throw std::out_of_range("no value for the id " + std::to_string(id));
    return *value;
  }
  std::size_t size() const { return Values_.size(); }
  bool empty() const { return Values_.empty(); }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  static constexpr int kNear = 3;

  // Ids that differ only in their last three bits get neighbouring slots, so that records
  // numbered one after another are found in one stretch of memory; the higher bits are spread
  // over the table by Fibonacci hashing, so that ids in steps of any size do not crowd.
  std::size_t SlotOf(std::int64_t id) const {
    const auto key = static_cast<std::uint64_t>(id);
    const std::uint64_t group = ((key >> kNear) * 0x9E3779B97F4A7C15ULL) >> (Shift_ + kNear);
    return static_cast<std::size_t>((group << kNear) | (key & ((1u << kNear) - 1)));
  }

  void Rehash(std::size_t wanted) {
    std::size_t size = 16;
    int bits = 4;
    while (size < wanted) {
      size *= 2;
      ++bits;
    }
    Slots_.assign(size, kEmpty);
    Shift_ = 64 - bits;
    for (std::size_t index = 0; index < Ids_.size(); ++index) {
      std::size_t at = SlotOf(Ids_[index]);
      while (Slots_[at] != kEmpty) at = (at + 1) & (Slots_.size() - 1);
      Slots_[at] = static_cast<std::uint32_t>(index);
    }
  }

  std::vector<std::uint32_t> Slots_;
  std::vector<std::int64_t> Ids_;
  std::vector<Value> Values_;
  int Shift_ = 60;
};

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
