// Values for birth continuation lines taken from a folder of one-line text files.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "genealogy/GenealogyInput.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

// A map from text (exact keys) to a list of values in the order they were first added; a value
// is kept once however often it is added.
class SingletonMap {
 public:
  void Append(const std::string& key, const std::string& value);
  // The values of `key`, or nullptr when it has none.
  const std::vector<std::string>* Find(std::string_view key) const;
  bool empty() const { return Entries_.empty(); }

 private:
  struct Entry {
    std::vector<std::string> Values;
    std::unordered_set<std::string> Seen;
  };
  std::unordered_map<std::string, Entry> Entries_;
};

// The map of the singleton folder, empty unless `input.SingletonDirectory` is an existing
// folder. Each "*.txt" file below it (all levels, in listing order) with exactly one line L,
// in folder D whose parent is P, adds to D's name L and the name of every folder inside P, and
// to each such folder's name the values D's name then holds and L. Raises naming the file and
// line when a file's text is not valid UTF-8.
SingletonMap GetTxtFileCollection(const Input& input);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
