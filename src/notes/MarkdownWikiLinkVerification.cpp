#include "notes/MarkdownWikiLinkVerification.hpp"

#include <functional>
#include <optional>

#include "notes/ColumnsToCards.hpp"
#include "notes/FrontMatterAndH1.hpp"
#include "notes/HelperMarkdownInput.hpp"
#include "notes/JsonFriendlyFrontMatter.hpp"
#include "notes/LinkLookup.hpp"
#include "notes/LinkRepairPasses.hpp"
#include "notes/NoteCollection.hpp"
#include "notes/Outline.hpp"
#include "notes/OutputFolder.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

namespace {

// An option given as an empty path counts as absent.
bool Given(const std::optional<std::filesystem::path>& folder) { return folder && !folder->empty(); }

bool WritesOutputs(const Input& input) { return Given(input.StartAt) && Given(input.Destination); }

}  // namespace

void MarkdownWikiLinkVerification(const Models::AppSettings& settings, Platform::Logger& logger,
                                  const std::vector<std::string>& args) {
  const Input input = GetInput(args, [](const Input& given) {
    if (WritesOutputs(given)) RefuseDestinationAmongNotes(given);
  });
  const bool writeOutputs = WritesOutputs(input);
  NoteCollection collection = GetRelativeToCollection(settings, input, false);
  // The link keys of the collection as read last, made once for the passes that need them: a
  // pass that changes nothing leaves them as they were.
  std::optional<LinkKeyMap> keys;
  const auto keysOf = [&keys](const NoteCollection& c) -> const LinkKeyMap& {
    if (!keys) keys.emplace(GetKeyValuePairs(c));
    return *keys;
  };
  using Pass = std::function<int(const NoteCollection&)>;
  const Pass passes[] = {
      [&](const NoteCollection& c) { return SetFrontMatterAndH1(settings, c); },
      [](const NoteCollection& c) { return ConvertFrontMatterToJsonFriendly(c); },
      [&](const NoteCollection& c) { return CircularReference(logger, c); },
      [](const NoteCollection& c) { return FindReplace(c); },
      [&](const NoteCollection& c) { return ConvertToRelativePath(logger, c, keysOf(c)); },
      [&](const NoteCollection& c) { return ConvertFileToSlugName(settings, logger, c, keysOf(c)); },
  };
  WarnOfNotesThatAreNoText(logger, collection);
  for (const Pass& pass : passes) {
    const int updated = pass(collection);
    if (updated == 0) continue;
    // The next pass must see the notes as this one left them on disk.
    keys.reset();
    collection = GetRelativeToCollection(settings, input, false);
    logger.Information("{updated} Markdown file(s) were updated", updated);
  }
  if (!writeOutputs) return;
  const NoteCollection everyNote = GetRelativeToCollection(settings, input, true);
  Write(input, GetRecursiveLines(settings, input, logger, everyNote));
  SaveColumnToCards(input, everyNote);
}

}  // namespace Vorlinde::Helpers::HelperMarkdown
