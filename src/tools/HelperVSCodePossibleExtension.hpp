// The methods of C# source files put in the order of their first use (menu key V), found line
// by line with textual heuristics, and the methods nothing calls reported. A file is rewritten
// only when the move keeps every line exactly once and moves only whole members within one
// block; any other file stays byte for byte as it is, with a warning that says why.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Logger.hpp"

namespace Vorlinde::Helpers::HelperVSCodePossibleExtension {

// One method found in a file; line numbers are zero-based indexes into the file's lines.
struct Method {
  std::string Name;
  std::int32_t ParameterCount = 0;  // parameters found in the declaration line
  std::int32_t StartLine = 0;       // the first attribute or "/// " line directly above, else the declaration
  std::int32_t EndLine = 0;         // its last line, or the blank line after it
  std::int32_t FirstUsedLine = 0;   // the first other line that calls it: the sort key

  bool operator==(const Method&) const = default;
};

// A method's three call keys: its name preceded by a blank, by "!" and by "(", each followed by "(".
using CallKeys = std::array<std::string, 3>;

// Logs the current ticks, then makes one pass over the "*.cs" files at the top level of the
// folder `args[0]` (regular files only, listed once), sorting the methods of each; when a pass
// rewrote any file, makes ten passes in all. Each file is sorted up to ten times in memory and
// written once, with the text it comes to rest on (in an order that goes round in a cycle, the
// least text of the cycle), so that a second run changes nothing; every pass logs what it reads.
// Raises when a file cannot be read or written, and a plain error without a message of its own
// when a method that is called ends on the file's last line; files rewritten before stay
// rewritten.
void Sort(Platform::Logger& logger, const std::vector<std::string>& args);

// The methods of `lines` that are called from another line, in the order of that first use
// (ties in declaration order). Logs each method found that nothing calls: at Warning level when
// its declaration starts with "private", else at Information level, and not at all when the line
// above starts with "[Obsolete". `cSharpFile` only names the file in those lines. Raises the
// plain error of `Sort` for a called method that ends on the last line.
std::vector<Method> GetMethods(const std::filesystem::path& cSharpFile, Platform::Logger& logger,
                               const std::vector<std::string>& lines);

// The methods with extents that overlap cut back so that each line belongs to at most one of
// them, when rebuilding `lines` from them moves only whole members within one block and keeps
// the same lines; otherwise nothing, and `why` says what stands in the way.
std::optional<std::vector<Method>> GetMovableMethods(const std::vector<std::string>& lines,
                                                     const std::vector<Method>& methods, std::string& why);

// The lines before the first method line, then each method's lines in the order of `methods`,
// then every other line in its order. `methods` must not overlap.
std::vector<std::string> GetSortedLines(const std::vector<std::string>& lines, const std::vector<Method>& methods);

// Writes the sorted lines joined with CR LF into `cSharpFile` in place, unless that is its text
// already. Returns whether it wrote. Raises naming the file when it cannot be read or written.
bool WriteAllLines(const std::filesystem::path& cSharpFile, const std::vector<std::string>& lines,
                   const std::vector<Method>& methods);

// The name of the first capitalised word directly followed by "(", or nothing.
std::optional<std::string> GetName(std::string_view line);
// The topmost of the lines directly above `i` that start with "[" or "/// " when trimmed, else `i`.
int GetStartLine(const std::vector<std::string>& lines, int i);
// 0 when the text after the last `searchFor` starts with ")", else how many parameters it lists.
int GetParameterCount(std::string_view line, std::string_view searchFor);
// How a trimmed line changes the count that ends a method: its braces outside strings, or in
// expression mode (`isLinq`) minus one for each ";" outside strings.
int GetLineBlockCount(std::string_view line, bool isLinq);

// For each name, the lines that hold one of its call keys, in ascending order.
class CallSites {
 public:
  explicit CallSites(const std::vector<std::string>& lines);
  // The lines that hold one of the call keys of `name`; empty when none does.
  const std::vector<int>& Of(const std::string& name) const;

 private:
  std::unordered_map<std::string, std::vector<int>> Lines_;
};

// The first line other than `i` that calls the method with `search` and `parameterCount`
// arguments, looked for among `sites` (the lines that hold its keys), or nothing.
std::optional<int> GetFirstUsedLine(const std::vector<std::string>& lines, const CallSites& sites, int i,
                                    const CallKeys& search, int parameterCount);
// Every line index from each method's start line to its end line.
std::vector<int> GetMethodLines(const std::vector<Method>& methods);

}  // namespace Vorlinde::Helpers::HelperVSCodePossibleExtension
