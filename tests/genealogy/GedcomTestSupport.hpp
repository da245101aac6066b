// Individual records and persons made in memory for the genealogy tests.
#pragma once

#include <string>
#include <vector>

#include "genealogy/GedcomCollections.hpp"
#include "genealogy/PersonReader.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

inline GenealogicalDataCommunicationCollections Records(const std::vector<std::vector<std::string>>& records) {
  GenealogicalDataCommunicationCollections collections;
  std::size_t line = 1;
  for (const auto& record : records) {
    collections.Individuals.Add({*GetId(record.front()), Models::MakeTextList(record), {"test.ged", line}});
    line += record.size();
  }
  return collections;
}

inline Persons People(const std::vector<std::vector<std::string>>& records, const Input& input = {}) {
  return GetPeople(input, Records(records));
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
