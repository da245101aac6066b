// Where the parts of a note stand among its lines.
#pragma once

#include <cstdint>
#include <optional>

namespace Vorlinde::Models {

// Zero-based line indexes into a note's lines; line 0 is never one of them. Absent: not found.
struct LineNumber {
  std::optional<std::int32_t> Created;             // the last "created: " line
  std::optional<std::int32_t> H1;                  // the first level-1 heading
  std::optional<std::int32_t> FrontMatterYamlEnd;  // the last "---" line above the heading
  std::optional<std::int32_t> Status;              // the last "status: " line
  std::optional<std::int32_t> Type;                // the last "type: " line
  std::optional<std::int32_t> Updated;             // the last "updated: " line

  friend bool operator==(const LineNumber&, const LineNumber&) = default;
};

}  // namespace Vorlinde::Models
