// Reading the individual records into persons. The reading is strict: a level-1 tag it does not
// know, and a sub-tag it does not know under a name, a death or a change, stops the task.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "genealogy/GedcomCollections.hpp"
#include "genealogy/GenealogyInput.hpp"
#include "genealogy/Person.hpp"
#include "genealogy/Persons.hpp"
#include "genealogy/SingletonMap.hpp"
#include "genealogy/TextStore.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

// What a reader built and the index of the last line that belongs to it.
template <typename Record>
struct ReaderResult {
  Record Value;
  std::size_t Last;
};

struct BirthResult {
  Models::Birth Value;
  std::size_t Last;
  bool Extended;  // values were added from the singleton map
};

// The lines of one record as the readers walk them.
using RecordLines = std::span<const std::string_view>;

// Each reader starts at its level-1 line `index` of `lines` and reads the lines below it up to
// the next level-1 line; the texts of what it builds view `lines`, and `store` holds the lists. They raise a
// not-implemented error naming the file and line (`place`) for a line shorter than seven characters and, except the
// birth reader, for a sub-tag they do not know.
ReaderResult<Models::Name> GetName(RecordLines lines, std::size_t index, const RecordPlace& place = {});
// Also appends, after each run of continuation lines, the values that the singleton map holds
// for the birth's note and that it does not have yet.
BirthResult GetBirth(const SingletonMap& singletons, Models::TextStore& store, RecordLines lines, std::size_t index,
                     const RecordPlace& place = {});
ReaderResult<Models::Death> GetDeath(Models::TextStore& store, RecordLines lines, std::size_t index,
                                     const RecordPlace& place = {});
ReaderResult<Models::Change> GetChange(Models::TextStore& store, RecordLines lines, std::size_t index,
                                       const RecordPlace& place = {});

// The record's lines with the continuation values of `birth` that its last birth record lacks
// appended, sorted under the current culture, after that record's last line; every other line
// (those of an earlier birth record included) as it stands. Raises like the readers.
std::vector<std::string> GetNewLines(RecordLines lines, const Models::Birth& birth, const RecordPlace& place = {});

// The persons of the individual records, in their order, read side by side on the machine's
// cores; what they view stays with the collections and the persons. Raises, for the first
// record in file order that fails, a not-implemented error naming
// the file and line for a line the reading does not accept, and a plain error for a record
// whose level-0 line gives no id.
Persons GetPeople(const Input& input, const GenealogicalDataCommunicationCollections& collections);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
