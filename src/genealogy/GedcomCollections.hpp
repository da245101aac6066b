// The GEDCOM file split into its header, its individual records keyed by person id, its family
// blocks and its footer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "genealogy/GedcomError.hpp"
#include "genealogy/GenealogyInput.hpp"
#include "genealogy/IdMap.hpp"
#include "genealogy/Person.hpp"
#include "genealogy/TextStore.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

// One individual record: its id, its lines and where they stand in the file.
struct IndividualRecord {
  std::int64_t Id = 0;
  Models::TextList Lines;
  RecordPlace Place;
};

// The individual records in file order, found by id.
class IndividualsToLines {
 public:
  // Adds a record; raises a duplicate-key error naming the file and line when its id is taken.
  void Add(IndividualRecord record);
  // The record of `id`, or nullptr.
  const IndividualRecord* Find(std::int64_t id) const;
  const std::vector<IndividualRecord>& InOrder() const { return Records_; }
  std::size_t size() const { return Records_.size(); }

 private:
  std::vector<IndividualRecord> Records_;
  IdMap<std::size_t> Index_;
};

// The parts of the file; their lists view the lines that `Store` holds, once each.
struct GenealogicalDataCommunicationCollections {
  std::shared_ptr<Models::TextStore> Store = std::make_shared<Models::TextStore>();
  Models::TextList HeaderLines = Models::TextList({});
  IndividualsToLines Individuals;
  std::vector<Models::TextList> FamilyGroupLines;
  Models::TextList FooterLines = Models::TextList({});
};

// The lines of `lines` before the first that starts with `prefix` (all when none does).
std::vector<std::string_view> GetHeaderLines(std::string_view prefix, const Models::TextList& lines);

// The person id of a record line: the second piece between "@" signs without its first
// character, read as a 64-bit integer ("0 @I12@ INDI" gives 12, "0 @12@ INDI" 2); nothing when
// there is no such piece or it is no number.
std::optional<std::int64_t> GetId(std::string_view line);

// Reads the GEDCOM file of `input` (no lines when there is none) as a stream and splits it.
// Source, submitter, object and repository records before the first family record are
// dropped. Raises, naming the file and line: a not-supported error for a record of another
// kind before the first family record, a plain error for an individual record without a
// readable id, a duplicate-key error for a repeated id, and a plain error for text that is not
// valid in the file's encoding.
// The file is read in runs of about `runBytes`, each split into pieces read side by side.
GenealogicalDataCommunicationCollections GetGenealogicalDataCommunicationCollections(const Input& input,
                                                                                     std::size_t runBytes = 8 << 20);

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
