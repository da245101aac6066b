#include "genealogy/Families.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "genealogy/GedcomError.hpp"
#include "platform/Error.hpp"
#include "platform/IntegerText.hpp"
#include "platform/ParallelRuns.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n\v\f");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n\v\f");
  return text.substr(first, last - first + 1);
}

std::string_view WithoutFirstCharacter(std::string_view text) {
  if (text.empty()) return text;
  std::size_t next = 1;
  while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
  return text.substr(next);
}

template <typename Value>
const Value* Lookup(const IdMap<Value>& map, std::int64_t id) {
  return map.Find(id);
}

// What the rows need of one person, found with one look-up per relation.
struct Known {
  const Models::Person* Person;
  const std::string_view* Name;
  const std::string_view* Given;
  const std::int64_t* Key;
};

// What the rows need of every person, found through the persons' own index.
class KnownPersons {
 public:
  KnownPersons() = default;
  KnownPersons(const Persons& persons, const IdMap<std::int64_t>& idToPersonKey,
               const IdMap<std::string_view>& idToName, const IdMap<std::string_view>& idToGivenName)
      : Persons_(&persons), ByPosition_(persons.size()) {
    const std::vector<Models::Person>& all = persons.InOrder();
    Platform::ForEachRun(
        all.size(), Platform::WorkerCount(all.size(), 10000), [&](std::size_t, std::size_t begin, std::size_t end) {
          for (std::size_t at = begin; at < end; ++at) {
            const std::int64_t id = all[at].Id();
            ByPosition_[at] = {&all[at], Lookup(idToName, id), Lookup(idToGivenName, id), Lookup(idToPersonKey, id)};
          }
        });
  }

  // What is known of the person `id`, or nullptr when there is no such person.
  const Known* Find(std::int64_t id) const {
    const std::size_t* at = Persons_ == nullptr ? nullptr : Persons_->PositionOf(id);
    return at == nullptr ? nullptr : &ByPosition_[*at];
  }

 private:
  const Persons* Persons_ = nullptr;
  std::vector<Known> ByPosition_;
};

}  // namespace

std::string TrimDashes(std::string_view text) {
  const std::size_t first = text.find_first_not_of('-');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of('-') - first + 1));
}

namespace {

// Calls `take` with each relation of the blocks begin..end, in block and line order.
template <typename Take>
void ForEachRelation(const std::vector<Models::TextList>& familyGroupLines, std::size_t begin, std::size_t end,
                     Take take) {
  for (std::size_t block = begin; block < end; ++block) {
    const Models::TextList& lines = familyGroupLines[block];
    for (auto at = lines.begin(); at != lines.end(); ++at) {
      // Exactly three pieces between "@" signs.
      const std::string_view line = *at;
      const std::size_t first = line.find('@');
      if (first == std::string_view::npos) continue;
      const std::size_t second = line.find('@', first + 1);
      if (second == std::string_view::npos || line.find('@', second + 1) != std::string_view::npos) continue;
      const std::string_view before = line.substr(0, first);
      const std::string_view between = line.substr(first + 1, second - first - 1);
      if (CharacterCount(before) <= 2 || between.empty()) continue;
      const std::optional<std::int64_t> id = Platform::ParseInteger(WithoutFirstCharacter(between));
      if (!id) continue;
      GenealogicalDataCommunicationRelation relation;
      relation.FamilyIndex = static_cast<std::int32_t>(block);
      relation.Relation = Trimmed(before.substr(2));
      relation.Id = *id;
      const auto next = std::next(at);
      if (next != lines.end() && (*next).starts_with("2 _")) relation.LineTwo = (*next).substr(2);
      take(relation);
    }
  }
}

}  // namespace

std::vector<GenealogicalDataCommunicationRelation> GetRelations(const std::vector<Models::TextList>& familyGroupLines) {
  std::vector<GenealogicalDataCommunicationRelation> relations;
  ForEachRelation(familyGroupLines, 0, familyGroupLines.size(),
                  [&](const GenealogicalDataCommunicationRelation& relation) { relations.push_back(relation); });
  // Made block by block, so already in the order of the family index.
  return relations;
}

std::vector<std::int64_t> GetIdsWhenPersonHasTitle(const Persons& persons) {
  std::vector<std::int64_t> ids;
  for (const Models::Person& person : persons.InOrder()) {
    if (person.Title()) ids.push_back(person.Id());
  }
  return ids;
}

namespace {

// The rows of a run of relations that starts and ends at block borders: the child rows, written
// from `ChildOut` on, and the relation rows, from `RelationOut` on. Without outputs the rows are
// only counted, and the titled children among them listed. The texts the rows are the first to
// hold go into the run's store.
class RowMaker {
 public:
  RowMaker(Models::TextStore& store, Family* childOut, Family* relationOut)
      : Store_(store), ChildOut_(childOut), RelationOut_(relationOut) {}

  void Take(const GenealogicalDataCommunicationRelation& relation, const Known* found) {
    if (found == nullptr) return;
    const auto [person, name, given, key] = *found;
    if (name == nullptr || person == nullptr) return;
    if (key != nullptr) {
      ++RelationRows;
      if (RelationOut_ != nullptr) {
        *RelationOut_++ = {std::nullopt, std::nullopt, std::nullopt, *name, person, *key, relation.LineTwo};
      }
    }
    if (given != nullptr) TakeForChildRow(relation, *found);
  }

  std::size_t ChildRows = 0, RelationRows = 0;
  std::vector<std::int64_t> TitledChildren;

 private:
  // A child gets the family's title and parents as far as its block has named them.
  void TakeForChildRow(const GenealogicalDataCommunicationRelation& relation, const Known& found) {
    const Models::Person* person = found.Person;
    if (CurrentBlock_ && *CurrentBlock_ != relation.FamilyIndex) {
      Husband_.clear();
      Wife_.clear();
      FamilyTitle_.reset();
    }
    if (ChildOut_ != nullptr && CurrentBlock_ != relation.FamilyIndex) {
      Index_ = Store_.AddText(fmt::format("{:04}", relation.FamilyIndex));
    }
    CurrentBlock_ = relation.FamilyIndex;
    if (relation.Relation == "HUSB" || relation.Relation == "WIFE") {
      (relation.Relation == "HUSB" ? Husband_ : Wife_) = *found.Given;
      if (person->Title()) FamilyTitle_ = person->Title();
      return;
    }
    if (relation.Relation != "CHIL" || found.Key == nullptr) return;
    if (person->Title()) FamilyTitle_ = person->Title();
    ++ChildRows;
    if (ChildOut_ == nullptr) {
      if (person->Title()) TitledChildren.push_back(relation.Id);
      return;
    }
    // The children of one block mostly share its parents: their texts are kept once.
    const std::string parents = TrimDashes(Husband_ + "-" + Wife_);
    if (!Parents_ || parents != ParentsText_) {
      Parents_ = Store_.AddText(parents);
      ParentsText_ = parents;
    }
    *ChildOut_++ = {FamilyTitle_, Parents_, Index_, *found.Name, person, *found.Key, relation.LineTwo};
  }

  Models::TextStore& Store_;
  Family* ChildOut_;
  Family* RelationOut_;
  std::optional<std::int32_t> CurrentBlock_;
  std::string Husband_, Wife_;
  Models::Text FamilyTitle_, Parents_, Index_;
  std::string ParentsText_;
};

// One walk over the blocks begin..end, each relation's person looked up once.
void MakeRows(const std::vector<Models::TextList>& blocks, const KnownPersons& known, std::size_t begin,
              std::size_t end, RowMaker& maker) {
  ForEachRelation(blocks, begin, end, [&](const GenealogicalDataCommunicationRelation& relation) {
    maker.Take(relation, known.Find(relation.Id));
  });
}

}  // namespace

std::vector<Family> GetFamilyCollection(const std::vector<Models::TextList>& familyGroupLines, const Persons& persons,
                                        Models::TextStore& store, const IdMap<std::int64_t>& idToPersonKey,
                                        const IdMap<std::string_view>& idToName,
                                        const IdMap<std::string_view>& idToGivenName) {
  std::vector<Family> rows;
  const std::vector<std::int64_t> titledInOrder = GetIdsWhenPersonHasTitle(persons);
  std::unordered_set<std::int64_t> titled(titledInOrder.begin(), titledInOrder.end());
  const bool named = !idToName.empty() && !idToGivenName.empty();

  // The rows are made side by side in runs of whole blocks: a first walk counts each run's
  // rows, a second writes them where a walk relation by relation would have put them.
  const KnownPersons known = named ? KnownPersons(persons, idToPersonKey, idToName, idToGivenName) : KnownPersons();
  const std::size_t blocks = named ? familyGroupLines.size() : 0;
  const std::size_t runs = Platform::WorkerCount(blocks, 2000);
  const auto blockOf = [&](std::size_t run) { return blocks * run / runs; };
  std::vector<std::size_t> childCount(runs), relationCount(runs);
  std::vector<std::vector<std::int64_t>> titledChildren(runs);
  std::vector<std::unique_ptr<Models::TextStore>> texts(runs);
  for (std::unique_ptr<Models::TextStore>& kept : texts) kept = std::make_unique<Models::TextStore>();
  Platform::ForEachRun(runs, runs, [&](std::size_t run, std::size_t, std::size_t) {
    RowMaker counter(*texts[run], nullptr, nullptr);
    MakeRows(familyGroupLines, known, blockOf(run), blockOf(run + 1), counter);
    childCount[run] = counter.ChildRows;
    relationCount[run] = counter.RelationRows;
    titledChildren[run] = std::move(counter.TitledChildren);
  });
  for (const auto& ids : titledChildren) {
    for (const std::int64_t id : ids) titled.erase(id);
  }
  std::size_t childRows = 0, relationRows = 0;
  for (std::size_t run = 0; run < runs; ++run) {
    childRows += childCount[run];
    relationRows += relationCount[run];
  }
  // The rows are the largest part of the run's memory, so they get no room to spare.
  rows.reserve(childRows + titled.size() + relationRows);
  rows.resize(childRows);

  for (const std::int64_t id : titledInOrder) {
    if (!titled.contains(id)) continue;
    const std::string_view* name = Lookup(idToName, id);
    const std::int64_t* key = Lookup(idToPersonKey, id);
    const std::string_view* given = Lookup(idToGivenName, id);
    if (name == nullptr || key == nullptr || given == nullptr) continue;
    titled.erase(id);
    const Models::Person* person = persons.Find(id);
    rows.push_back({person->Title(), Models::Text(*given), std::nullopt, *name, person, *key, std::nullopt});
  }
  if (!titled.empty()) {
    throw Platform::Error(Platform::ErrorKind::NotSupported,
                          fmt::format("{} titled person(s) have no person key, name or given name", titled.size()));
  }

  // The child rows at the front, the relation rows after the titled ones.
  const std::size_t relationsFrom = rows.size();
  rows.resize(relationsFrom + relationRows);
  Platform::ForEachRun(runs, runs, [&](std::size_t run, std::size_t, std::size_t) {
    std::size_t childAt = 0, relationAt = relationsFrom;
    for (std::size_t before = 0; before < run; ++before) {
      childAt += childCount[before];
      relationAt += relationCount[before];
    }
    RowMaker maker(*texts[run], rows.data() + childAt, rows.data() + relationAt);
    MakeRows(familyGroupLines, known, blockOf(run), blockOf(run + 1), maker);
  });
  for (auto& kept : texts) store.Adopt(std::move(kept));
  return rows;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
