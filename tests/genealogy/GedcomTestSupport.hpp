// Individual records, lists and persons made in memory for the genealogy tests. What they make
// is kept for the whole test run, so the records that view it never outlive it.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "genealogy/GedcomCollections.hpp"
#include "genealogy/PersonReader.hpp"
#include "genealogy/TextStore.hpp"

namespace Vorlinde::Models {

inline TextList MakeTextList(const std::vector<std::string>& texts) {
  static TextStore store;
  return store.AddListOf(texts);
}

template <typename Texts>
std::vector<std::string> Strings(const Texts& texts) {
  std::vector<std::string> strings;
  for (const std::string_view text : texts) strings.emplace_back(text);
  return strings;
}

}  // namespace Vorlinde::Models

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

inline const std::filesystem::path kTestFile = "test.ged";

inline std::vector<Models::TextList> Blocks(const std::vector<std::vector<std::string>>& blocks) {
  std::vector<Models::TextList> lists;
  for (const auto& block : blocks) lists.push_back(Models::MakeTextList(block));
  return lists;
}

inline std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
  return {lines.begin(), lines.end()};
}

inline GenealogicalDataCommunicationCollections Records(const std::vector<std::vector<std::string>>& records) {
  GenealogicalDataCommunicationCollections collections;
  std::size_t line = 1;
  for (const auto& record : records) {
    collections.Individuals.Add({*GetId(record.front()), Models::MakeTextList(record), {&kTestFile, line}});
    line += record.size();
  }
  return collections;
}

inline const Persons& People(const std::vector<std::vector<std::string>>& records, const Input& input = {}) {
  static std::deque<Persons> kept;
  return kept.emplace_back(GetPeople(input, Records(records)));
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
