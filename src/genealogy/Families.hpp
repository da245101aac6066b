// The relations of the family blocks and the family rows that the title tables and the family
// folders are made of.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "genealogy/IdMap.hpp"
#include "genealogy/Person.hpp"
#include "genealogy/Persons.hpp"
#include "genealogy/TextStore.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

// One pointer line of a family block.
struct GenealogicalDataCommunicationRelation {
  std::int32_t FamilyIndex = 0;  // the block's position, from 0
  std::string_view Relation;     // the tag: "HUSB", "WIFE", "CHIL", ...
  std::int64_t Id = 0;           // the number of the person it points to
  Models::Text LineTwo;          // a "2 _" line right after it, from its third character on
};

// One family row.
struct Family {
  Models::Text Title;
  Models::Text Id;     // the parents' given names, or a titled person's own
  Models::Text Index;  // the family index with at least four digits
  std::string_view PersonName;
  const Models::Person* Person = nullptr;  // one of the persons the rows were built from
  std::int64_t PersonKey = 0;
  Models::Text LineTwo;
};

// Every line of every block that has the form "<level> <tag> @<letter><number>@", in block
// order and line order.
std::vector<GenealogicalDataCommunicationRelation> GetRelations(const std::vector<Models::TextList>& familyGroupLines);

// The ids of the persons that have a title (an empty one counts), in their order.
std::vector<std::int64_t> GetIdsWhenPersonHasTitle(const Persons& persons);

// The rows: one per child of a family with the family's title and parents so far in its block;
// then one per titled person who is nobody's child; then one per relation. Rows refer to the
// persons of `persons`, which must outlive them. Raises a not-supported error when a titled
// person has no key, name or given name. The rows view the blocks, the persons, the maps and
// `store`, which keeps the texts the rows are the first to hold.
std::vector<Family> GetFamilyCollection(const std::vector<Models::TextList>& familyGroupLines, const Persons& persons,
                                        Models::TextStore& store, const IdMap<std::int64_t>& idToPersonKey,
                                        const IdMap<std::string_view>& idToName,
                                        const IdMap<std::string_view>& idToGivenName);

// `text` without the "-" characters at its start and its end.
std::string TrimDashes(std::string_view text);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
