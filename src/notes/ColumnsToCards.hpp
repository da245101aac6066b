// "columnsToCards.json": each column of the kanban boards in the notes mapped to its cards.
#pragma once

#include "notes/HelperMarkdownInput.hpp"
#include "notes/NoteCollection.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// Writes "columnsToCards.json" into the input's destination folder from `collection`, which
// must have been read with the force flag so that every note has its lines. The old file is
// replaced only once the new content is complete. Raises naming the file on failure.
void SaveColumnToCards(const Input& input, const NoteCollection& collection);

}  // namespace Vorlinde::Helpers::HelperMarkdown
