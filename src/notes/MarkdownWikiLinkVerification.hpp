// Note repair (menu key M): front matter, links and file names of a tree of notes made
// consistent, and with a start-at folder and a destination the outlines and the board file.
#pragma once

#include <string>
#include <vector>

#include "platform/Logger.hpp"
#include "settings/AppSettings.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {

// Reads the options from `args` (element 0 is the notes root), then runs the two front-matter
// passes and the four link passes one after the other, each on the notes as the one before
// left them, logging "{updated} Markdown file(s) were updated" after each pass that wrote.
// With both "-s" and "-d", then writes the outline of each note of the start-at folder and
// "columnsToCards.json" into the destination, which must lie outside the notes root and the
// start-at folder (checked before any note is touched: a not-supported error otherwise).
// Raises on the first failure; what was written before stays written.
void MarkdownWikiLinkVerification(const Models::AppSettings& settings, Platform::Logger& logger,
                                  const std::vector<std::string>& args);

}  // namespace Vorlinde::Helpers::HelperMarkdown
