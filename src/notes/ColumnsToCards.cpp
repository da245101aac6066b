#include "notes/ColumnsToCards.hpp"

#include "platform/Error.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

void SaveColumnToCards(const Input&, const NoteCollection&) {
  throw Platform::Error(Platform::ErrorKind::NotImplemented, "The columns-to-cards file is not built yet.");
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
