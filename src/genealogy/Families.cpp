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
  const std::string* Name;
  const std::string* Given;
  const std::int64_t* Key;
};

IdMap<Known> KnownPersons(const Persons& persons, const IdMap<std::int64_t>& idToPersonKey,
                          const IdMap<std::string>& idToName, const IdMap<std::string>& idToGivenName) {
  IdMap<Known> known;
  known.reserve(persons.size());
  for (const Models::Person& person : persons.InOrder()) {
    const std::int64_t id = person.Id();
    known.emplace(id, Known{&person, Lookup(idToName, id), Lookup(idToGivenName, id), Lookup(idToPersonKey, id)});
  }
  return known;
}

}  // namespace

std::string TrimDashes(std::string_view text) {
  const std::size_t first = text.find_first_not_of('-');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of('-') - first + 1));
}

std::vector<GenealogicalDataCommunicationRelation> GetRelations(const std::vector<Models::TextList>& familyGroupLines) {
  std::vector<GenealogicalDataCommunicationRelation> relations;
  for (std::size_t block = 0; block < familyGroupLines.size(); ++block) {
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
      relations.push_back(std::move(relation));
    }
  }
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

// The child rows of the relations begin..end, which start and end at block borders, written
// from `out` on; their number. Without `out` they are only counted, and the titled children
// among them added to `titledChildren`. The texts the rows are the first to hold go into `store`.
std::size_t AddChildRows(const std::vector<GenealogicalDataCommunicationRelation>& relations,
                         const std::vector<const Known*>& resolved, std::size_t begin, std::size_t end,
                         Models::TextStore& store, Family* out, std::vector<std::int64_t>& titledChildren) {
  std::size_t made = 0;
  std::optional<std::int32_t> currentBlock;
  std::string husband, wife;
  Models::Text familyTitle;
  // The children of one block mostly share its parents: their texts are kept once.
  Models::Text parents, index;
  std::string parentsOfText;
  for (std::size_t at = begin; at < end; ++at) {
    const GenealogicalDataCommunicationRelation& relation = relations[at];
    if (resolved[at] == nullptr) continue;
    const auto [person, name, given, key] = *resolved[at];
    if (name == nullptr || person == nullptr || given == nullptr) continue;
    if (currentBlock && *currentBlock != relation.FamilyIndex) {
      husband.clear();
      wife.clear();
      familyTitle.reset();
    }
    if (out != nullptr && currentBlock != relation.FamilyIndex) {
      index = store.AddText(fmt::format("{:04}", relation.FamilyIndex));
    }
    currentBlock = relation.FamilyIndex;
    if (relation.Relation == "HUSB" || relation.Relation == "WIFE") {
      (relation.Relation == "HUSB" ? husband : wife) = *given;
      if (person->Title()) familyTitle = person->Title();
    } else if (relation.Relation == "CHIL") {
      if (key == nullptr) continue;
      if (person->Title()) familyTitle = person->Title();
      ++made;
      if (out == nullptr) {
        if (person->Title()) titledChildren.push_back(relation.Id);
        continue;
      }
      const std::string parentsNow = TrimDashes(husband + "-" + wife);
      if (!parents || parentsNow != parentsOfText) {
        parents = store.AddText(parentsNow);
        parentsOfText = parentsNow;
      }
      *out++ = {familyTitle, parents, index, *name, person, *key, relation.LineTwo};
    }
  }
  return made;
}

// The relation rows of the relations begin..end, written from `out` on; their number. Without
// `out` they are only counted.
std::size_t AddRelationRows(const std::vector<GenealogicalDataCommunicationRelation>& relations,
                            const std::vector<const Known*>& resolved, std::size_t begin, std::size_t end,
                            Family* out) {
  std::size_t made = 0;
  for (std::size_t at = begin; at < end; ++at) {
    if (resolved[at] == nullptr) continue;
    const auto [person, name, given, key] = *resolved[at];
    if (name == nullptr || person == nullptr || key == nullptr) continue;
    ++made;
    if (out != nullptr) *out++ = {std::nullopt, std::nullopt, std::nullopt, *name, person, *key, relations[at].LineTwo};
  }
  return made;
}

// Where runs of relations may start: the first relation of a block, so that no block is split.
std::vector<std::size_t> RunStarts(const std::vector<GenealogicalDataCommunicationRelation>& relations,
                                   std::size_t runs) {
  std::vector<std::size_t> starts{0};
  for (std::size_t run = 1; run < runs; ++run) {
    std::size_t at = std::max(starts.back(), relations.size() * run / runs);
    while (at < relations.size() && at > 0 && relations[at].FamilyIndex == relations[at - 1].FamilyIndex) ++at;
    starts.push_back(at);
  }
  starts.push_back(relations.size());
  return starts;
}

}  // namespace

std::vector<Family> GetFamilyCollection(const std::vector<Models::TextList>& familyGroupLines, const Persons& persons,
                                        Models::TextStore& store, const IdMap<std::int64_t>& idToPersonKey,
                                        const IdMap<std::string>& idToName, const IdMap<std::string>& idToGivenName) {
  std::vector<Family> rows;
  const std::vector<std::int64_t> titledInOrder = GetIdsWhenPersonHasTitle(persons);
  std::unordered_set<std::int64_t> titled(titledInOrder.begin(), titledInOrder.end());
  const std::vector<GenealogicalDataCommunicationRelation> relations = GetRelations(familyGroupLines);
  const bool named = !idToName.empty() && !idToGivenName.empty();
  // At most one row per child, per titled person and per relation; the rows are the largest
  // part of the run's memory, so they get no room to spare.
  const auto children =
      std::count_if(relations.begin(), relations.end(),
                    [](const GenealogicalDataCommunicationRelation& r) { return r.Relation == "CHIL"; });
  rows.reserve(static_cast<std::size_t>(children) + titled.size() + relations.size());

  // Every relation's person is looked up once. The rows are made side by side in runs of whole
  // blocks: a first walk counts each run's rows, a second writes them where a walk relation by
  // relation would have put them.
  const IdMap<Known> known = named ? KnownPersons(persons, idToPersonKey, idToName, idToGivenName) : IdMap<Known>();
  std::vector<const Known*> resolved(named ? relations.size() : 0);
  const std::size_t runs = Platform::WorkerCount(resolved.size(), 20000);
  const std::vector<std::size_t> starts = named ? RunStarts(relations, runs) : std::vector<std::size_t>{0, 0};
  std::vector<std::size_t> childCount(runs), relationCount(runs);
  std::vector<std::vector<std::int64_t>> titledChildren(runs);
  std::vector<std::unique_ptr<Models::TextStore>> texts(runs);
  for (std::unique_ptr<Models::TextStore>& kept : texts) kept = std::make_unique<Models::TextStore>();
  Platform::ForEachRun(runs, runs, [&](std::size_t run, std::size_t, std::size_t) {
    const std::size_t begin = starts[run], end = starts[run + 1];
    for (std::size_t at = begin; at < end; ++at) resolved[at] = known.Find(relations[at].Id);
    childCount[run] = AddChildRows(relations, resolved, begin, end, *texts[run], nullptr, titledChildren[run]);
    relationCount[run] = AddRelationRows(relations, resolved, begin, end, nullptr);
  });
  for (const auto& ids : titledChildren) {
    for (const std::int64_t id : ids) titled.erase(id);
  }
  std::size_t childRows = 0, relationRows = 0;
  for (std::size_t run = 0; run < runs; ++run) {
    childRows += childCount[run];
    relationRows += relationCount[run];
  }
  rows.resize(childRows);

  for (const std::int64_t id : titledInOrder) {
    if (!titled.contains(id)) continue;
    const std::string* name = Lookup(idToName, id);
    const std::int64_t* key = Lookup(idToPersonKey, id);
    const std::string* given = Lookup(idToGivenName, id);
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
    std::vector<std::int64_t> unused;
    AddChildRows(relations, resolved, starts[run], starts[run + 1], *texts[run], rows.data() + childAt, unused);
    AddRelationRows(relations, resolved, starts[run], starts[run + 1], rows.data() + relationAt);
  });
  for (auto& kept : texts) store.Adopt(std::move(kept));
  return rows;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
