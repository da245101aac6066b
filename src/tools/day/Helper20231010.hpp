// How long the runs named in folder names took.
#pragma once

#include <filesystem>
#include <string>

#include "platform/Logger.hpp"

namespace Vorlinde::Day::Helper20231010 {

// Logs, for each sub-folder of `folder` (top level, earliest last-write time first) whose name
// ends in "_" and a whole number of ticks (the whole name when it has no "_"), the name padded
// to 45 characters, its last-write time and the ticks in minutes rounded to three places
// (midpoints to even). Other folders are passed over. Raises naming the folder when its tick
// count is negative or beyond the largest date.
void HgCV(Platform::Logger& logger, const std::filesystem::path& folder);

// The minutes of `ticks` (0 up to the largest date), rounded to three places with midpoints to
// the even neighbour, written as the shortest decimal: "60", "1.5", "0.001".
std::string TotalMinutesText(std::int64_t ticks);

}  // namespace Vorlinde::Day::Helper20231010
