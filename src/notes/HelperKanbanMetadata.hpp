// Kanban status metadata: each card's place on its board copied into the card (menu key K, and
// the first step of note repair on a ".kanbn" folder).
#pragma once

#include <filesystem>

#include "host/AppSettings.hpp"
#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperKanbanMetadata {

// Writes each card's status line and first heading from the board's "index.md" in `folder`;
// with `addTicks`, also stamps each processed card's index line with the card's last-write
// ticks. Raises on the first failure; cards already written stay written.
void SetMetadata(Platform::Logger& logger, const Models::AppSettings& appSettings, const std::filesystem::path& folder,
                 bool addTicks);

}  // namespace Vorlinde::Helpers::HelperKanbanMetadata
