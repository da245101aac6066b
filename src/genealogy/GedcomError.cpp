#include "genealogy/GedcomError.hpp"

#include <string>

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

void ThrowAtLine(Platform::ErrorKind kind, const RecordPlace& place, std::size_t index, std::string_view line,
                 std::string_view what, Platform::SourceLocation where) {
  const std::string file =
      place.File == nullptr || place.File->empty() ? std::string("GEDCOM record") : place.File->string();
  throw Platform::Error(kind,
                        file + " line " + std::to_string(place.FirstLine + index) + ": " + std::string(what) + ": '" +
                            std::string(line) + "'",
                        where);
}

std::size_t CharacterCount(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;  // a lead byte or ASCII
    if (byte >= 0xF0) ++units;           // beyond the basic plane: a surrogate pair
  }
  return units;
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
