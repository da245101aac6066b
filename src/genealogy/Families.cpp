#include "genealogy/Families.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "genealogy/GedcomError.hpp"
#include "platform/Error.hpp"
#include "platform/IntegerText.hpp"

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

template <typename Map>
const typename Map::mapped_type* Lookup(const Map& map, std::int64_t id) {
  const auto at = map.find(id);
  return at == map.end() ? nullptr : &at->second;
}

// What the rows need of one person, found with one look-up per relation.
struct Known {
  const Models::Person* Person;
  const std::string* Name;
  const std::string* Given;
  const std::int64_t* Key;
};

std::unordered_map<std::int64_t, Known> KnownPersons(
    const Persons& persons, const std::unordered_map<std::int64_t, std::int64_t>& idToPersonKey,
    const std::unordered_map<std::int64_t, std::string>& idToName,
    const std::unordered_map<std::int64_t, std::string>& idToGivenName) {
  std::unordered_map<std::int64_t, Known> known;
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

std::vector<Family> GetFamilyCollection(const std::vector<Models::TextList>& familyGroupLines, const Persons& persons,
                                        Models::TextStore& store,
                                        const std::unordered_map<std::int64_t, std::int64_t>& idToPersonKey,
                                        const std::unordered_map<std::int64_t, std::string>& idToName,
                                        const std::unordered_map<std::int64_t, std::string>& idToGivenName) {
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

  const std::unordered_map<std::int64_t, Known> known =
      named ? KnownPersons(persons, idToPersonKey, idToName, idToGivenName) : std::unordered_map<std::int64_t, Known>();
  auto find = [&](std::int64_t id) {
    const auto at = known.find(id);
    return at == known.end() ? Known{nullptr, nullptr, nullptr, nullptr} : at->second;
  };

  if (named) {
    std::optional<std::int32_t> currentBlock;
    std::string husband, wife;
    Models::Text familyTitle;
    // The children of one block mostly share its parents: their texts are kept once.
    Models::Text parents, index;
    std::string parentsOfText;
    for (const auto& relation : relations) {
      const auto [person, name, given, key] = find(relation.Id);
      if (name == nullptr || person == nullptr || given == nullptr) continue;
      if (currentBlock && *currentBlock != relation.FamilyIndex) {
        husband.clear();
        wife.clear();
        familyTitle.reset();
      }
      if (currentBlock != relation.FamilyIndex) index = store.AddText(fmt::format("{:04}", relation.FamilyIndex));
      currentBlock = relation.FamilyIndex;
      if (relation.Relation == "HUSB" || relation.Relation == "WIFE") {
        (relation.Relation == "HUSB" ? husband : wife) = *given;
        if (person->Title()) familyTitle = person->Title();
      } else if (relation.Relation == "CHIL") {
        if (key == nullptr) continue;
        if (person->Title()) familyTitle = person->Title();
        titled.erase(relation.Id);
        const std::string parentsNow = TrimDashes(husband + "-" + wife);
        if (!parents || parentsNow != parentsOfText) {
          parents = store.AddText(parentsNow);
          parentsOfText = parentsNow;
        }
        rows.push_back({familyTitle, parents, index, *name, person, *key, relation.LineTwo});
      }
    }
  }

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

  if (named) {
    for (const auto& relation : relations) {
      const auto [person, name, given, key] = find(relation.Id);
      if (name == nullptr || person == nullptr || key == nullptr) continue;
      rows.push_back({std::nullopt, std::nullopt, std::nullopt, *name, person, *key, relation.LineTwo});
    }
  }
  return rows;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
