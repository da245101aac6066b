// Hourly log files merged into one file per day (menu key L).
#pragma once

#include <filesystem>

namespace Vorlinde::Helpers::HelperLogMerge {

// Merges the hourly logs "yyyyMMddHH_<key>*.log" at the top level of `folder` (today's, and
// merged daily logs, left out; one key per run, the first met; one file per hour, the first
// met) into "yyyy-MM-dd_<key>.log" per day, hours in ascending order, last written at 23:59:59
// of its day, and then moves the merged files and the empty logs into "_ Merged". A source is
// moved only after every daily log is written whole. Logs nothing. Raises, before writing
// anything, on a log name that does not fit the pattern; raises on a day that is not a date,
// before anything is moved; raises when a source's name is taken in "_ Merged", the files
// moved before it staying moved.
void LogMerge(const std::filesystem::path& folder);

}  // namespace Vorlinde::Helpers::HelperLogMerge
