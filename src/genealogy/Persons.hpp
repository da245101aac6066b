// The persons read from the individual records, in file order and found by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "genealogy/IdMap.hpp"
#include "genealogy/Person.hpp"
#include "genealogy/TextStore.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

class Persons {
 public:
  Persons() = default;
  // Persons whose texts view the lines of `lines`, which they keep.
  explicit Persons(std::shared_ptr<const Models::TextStore> lines) { Kept_.push_back(std::move(lines)); }

  // Keeps `store`, which the persons' texts view, as long as the persons.
  void Keep(std::shared_ptr<const Models::TextStore> store) { Kept_.push_back(std::move(store)); }
  // Adds every person of `inOrder` (which holds no person of this map yet) in its order; the
  // position of the first whose id was taken before it, when one was (the persons are then
  // left incomplete).
  std::optional<std::size_t> AddAll(std::vector<Models::Person> inOrder) {
    const std::size_t first = InOrder_.size();
    if (first == 0) {
      InOrder_ = std::move(inOrder);
    } else {
      std::move(inOrder.begin(), inOrder.end(), std::back_inserter(InOrder_));
    }
    Index_.reserve(InOrder_.size());
    for (std::size_t at = first; at < InOrder_.size(); ++at) {
      if (!Index_.emplace(InOrder_[at].Id(), at)) return at - first;
    }
    return std::nullopt;
  }
  // The person of `id`, or nullptr. Stays valid while no person is added.
  const Models::Person* Find(std::int64_t id) const {
    const std::size_t* at = Index_.Find(id);
    return at == nullptr ? nullptr : &InOrder_[*at];
  }
  // The position of the person of `id` in InOrder, or nullptr.
  const std::size_t* PositionOf(std::int64_t id) const { return Index_.Find(id); }
  const std::vector<Models::Person>& InOrder() const { return InOrder_; }
  std::size_t size() const { return InOrder_.size(); }

 private:
  std::vector<Models::Person> InOrder_;
  IdMap<std::size_t> Index_;
  std::vector<std::shared_ptr<const Models::TextStore>> Kept_;
};

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
