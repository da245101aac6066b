// A fast check of a piece of "people.json" text for the parallel read-back. It never decides
// that a text is wrong: it answers only "valid, as ReadPeople accepts it" or "not known", so a
// text in doubt goes back to ReadPeople, whose verdict and message are the only ones given.
#pragma once

#include <string_view>

namespace Vorlinde::Models {

enum class PeoplePieceVerdict {
  Valid,         // ReadPeople accepts this piece where it stands
  NullDocument,  // the whole document is null
  Unknown,       // anything else, valid or not
};

// Checks `text`, a run of members of the people map, each a decimal 64-bit name and null or a
// person of the known members (Id, Name, Sex, UId, Birth, Title, Death, Change, Lines and the
// members of the nested records) with values that fit their kinds. A `first` piece starts the
// document: an optional byte-order mark, "{" and possibly no member yet; a `last` piece ends
// it with "}" and white space. Every other piece starts at a member name, and a piece that is
// not last ends after a member's comma. Members unknown to the records, escapes in member names
// or dates and any text outside ASCII in Sex give Unknown, valid or not.
PeoplePieceVerdict ScanPeoplePiece(std::string_view text, bool first, bool last);

}  // namespace Vorlinde::Models
