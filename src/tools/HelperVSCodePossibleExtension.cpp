#include "tools/HelperVSCodePossibleExtension.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/CharacterClass.hpp"
#include "platform/Error.hpp"
#include "platform/FileSystem.hpp"
#include "platform/LocalTime.hpp"
#include "platform/Regex.hpp"
#include "platform/TextFile.hpp"
#include "tools/CSharpLayout.hpp"

namespace Vorlinde::Helpers::HelperVSCodePossibleExtension {

namespace {

namespace fs = std::filesystem;
constexpr int kPassesOnceChanged = 10;

bool IsAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The platform's trim, which asks the Unicode tables about every character, with the blanks
// and tabs of indentation taken off first: every line is trimmed several times a pass.
std::string_view TrimWhiteSpace(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsAsciiWhiteSpace(text[begin])) ++begin;
  while (end > begin && IsAsciiWhiteSpace(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
  const auto beyondAscii = [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; };
  if (!text.empty() && (beyondAscii(text.front()) || beyondAscii(text.back()))) return Platform::TrimWhiteSpace(text);
  return text;
}

const Platform::Regex& CSharpMethodLine() {
  static const Platform::Regex pattern(
      R"(\b(public|private|internal|protected)\s\b(static)?\s?\b(partial)?\s?\b(async)?\s?[[\]<,>?a-zA-Z()\s]*\s[A-Z]{1}[a-zA-Z_]+\(.*\))");
  return pattern;
}

const Platform::Regex& CSharpMethodName() {
  static const Platform::Regex pattern(R"((?<method>[A-Z]{1}[A-Za-z_0-9]*)\()");
  return pattern;
}

const Platform::Regex& CSharpParameter() {
  static const Platform::Regex pattern(R"(\s[a-zA-Z_]*,)");
  return pattern;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Bytes the declaration pattern's run "[[\]<,>?a-zA-Z()\s]*" may take in; every byte of a
// character beyond ASCII counts, so that no white space of Unicode is missed.
bool MayBeInDeclarationRun(char c) {
  return IsAsciiLetter(c) || std::strchr("[]<,>?() \t\n\v\f\r", c) != nullptr || (static_cast<unsigned char>(c) & 0x80);
}

bool StartsWithAccessWord(std::string_view text) {
  return text.starts_with("public") || text.starts_with("private") || text.starts_with("internal") ||
         text.starts_with("protected");
}

// The end of "[A-Z][a-zA-Z_]+(" at `at`, or npos.
std::size_t NameCallEnd(std::string_view line, std::size_t at) {
  if (at >= line.size() || line[at] < 'A' || line[at] > 'Z') return std::string_view::npos;
  std::size_t end = at + 1;
  while (end < line.size() && (IsAsciiLetter(line[end]) || line[end] == '_')) ++end;
  return end > at + 1 && end < line.size() && line[end] == '(' ? end : std::string_view::npos;
}

// What the declaration pattern needs, checked in one walk: an access word, then only bytes of
// its run up to a blank before a capitalised name and "(", and a ")" after that. The pattern
// backtracks over every start on a long line that has the words but no declaration, which
// takes seconds on a line of 30,000 characters; such lines are passed over without running it.
bool MayDeclareMethod(std::string_view line) {
  const std::size_t lastClose = line.rfind(')');
  if (lastClose == std::string_view::npos) return false;
  bool afterAccessWord = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (!afterAccessWord && StartsWithAccessWord(line.substr(k))) afterAccessWord = true;
    if (!afterAccessWord) continue;
    if (!MayBeInDeclarationRun(line[k])) {
      afterAccessWord = false;
      continue;
    }
    const bool blank = std::strchr(" \t\n\v\f\r", line[k]) != nullptr || (static_cast<unsigned char>(line[k]) & 0x80);
    if (!blank) continue;
    const std::size_t open = NameCallEnd(line, k + 1);
    if (open != std::string_view::npos && open < lastClose) return true;
  }
  return false;
}

bool IsMethodLine(std::string_view line) { return MayDeclareMethod(line) && CSharpMethodLine().IsMatch(line); }

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) ++units;
    if (byte >= 0xF0) ++units;
  }
  return units;
}

bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The last line of the method declared on line `i`: where the count that starts at 0 for a
// body in braces and at 1 for an expression first comes back to 0.
std::optional<int> GetLastLine(const std::vector<std::string>& lines, int i, std::string_view declaration) {
  const int count = static_cast<int>(lines.size());
  const bool isLinq = TrimWhiteSpace(lines[i + 1]) != "{";
  const bool endsWithSemicolon = declaration.ends_with(';');
  int balance = isLinq ? 1 : 0;
  for (int j = i + 1; j < count; ++j) {
    const std::string_view line = TrimWhiteSpace(lines[j]);
    if (isLinq && line.empty() && endsWithSemicolon) --balance;
    balance += GetLineBlockCount(line, isLinq);
    if (balance == 0) return j;
    // An expression's count only ever falls: once below 0 it never comes back.
    if (isLinq && balance < 0) return std::nullopt;
  }
  return std::nullopt;
}

void ReportUnused(Platform::Logger& logger, const fs::path& cSharpFile, const std::vector<std::string>& lines, int i,
                  std::string_view declaration, const std::string& name, int parameterCount, const CallKeys& search) {
  if (i > 0 && TrimWhiteSpace(lines[i - 1]).starts_with("[Obsolete")) return;
  const std::string_view before = declaration.substr(0, declaration.find(search[0]));
  const Platform::LogLevel level =
      before.starts_with("private") ? Platform::LogLevel::Warning : Platform::LogLevel::Information;
  logger.Write(level, "<{cSharpFileName}> {name} with {parameterCount} parameter(s) <{line}>",
               {cSharpFile.filename().string(), name, Platform::ToLogText(parameterCount), std::string(before)});
}

bool IsUse(std::string_view line, const CallKeys& search, int parameterCount) {
  for (const std::string& key : search) {
    const std::size_t at = line.rfind(key);
    if (at == std::string_view::npos) continue;
    std::string_view arguments = line.substr(at + key.size());
    arguments = arguments.substr(0, arguments.find(")."));
    const auto commas = static_cast<int>(std::count(arguments.begin(), arguments.end(), ','));
    return parameterCount > 0 ? commas + 1 == parameterCount : commas == 0;
  }
  return false;
}

// The lines of the sorted file as indexes into the file's lines: those before the first
// method line, each method's lines, then every other line.
std::vector<std::size_t> SortedOrder(std::size_t count, const std::vector<Method>& methods) {
  const std::vector<int> methodLines = GetMethodLines(methods);
  std::vector<std::size_t> order;
  order.reserve(count);
  if (methodLines.empty()) {
    for (std::size_t line = 0; line < count; ++line) order.push_back(line);
    return order;
  }
  std::vector<bool> inMethod(count, false);
  for (const int line : methodLines) inMethod.at(static_cast<std::size_t>(line)) = true;
  const auto first = static_cast<std::size_t>(*std::min_element(methodLines.begin(), methodLines.end()));
  for (std::size_t line = 0; line < first; ++line) order.push_back(line);
  for (const int line : methodLines) order.push_back(static_cast<std::size_t>(line));
  for (std::size_t line = first; line < count; ++line) {
    if (!inMethod[line]) order.push_back(line);
  }
  return order;
}

// True when `order` takes each of `count` lines exactly once: the sorted file then holds the
// same lines as the file, only in another order.
bool TakesEveryLineOnce(const std::vector<std::size_t>& order, std::size_t count) {
  if (order.size() != count) return false;
  std::vector<bool> taken(count, false);
  for (const std::size_t line : order) {
    if (line >= count || taken[line]) return false;
    taken[line] = true;
  }
  return true;
}

// Extents that overlap (one-line declarations ending in ";" with no blank line between them)
// are cut back: the earlier one ends where the later one begins. False when they begin on the
// same line, which no cut can part.
bool CutOverlaps(std::vector<Method>& methods, std::vector<std::size_t>& byStart, std::string& why) {
  byStart.resize(methods.size());
  std::iota(byStart.begin(), byStart.end(), std::size_t{0});
  std::stable_sort(byStart.begin(), byStart.end(),
                   [&](std::size_t a, std::size_t b) { return methods[a].StartLine < methods[b].StartLine; });
  for (std::size_t k = 0; k + 1 < byStart.size(); ++k) {
    Method& earlier = methods[byStart[k]];
    const Method& later = methods[byStart[k + 1]];
    if (earlier.EndLine < later.StartLine) continue;
    if (later.StartLine <= earlier.StartLine) {
      why = fmt::format("the methods {} and {} begin on the same line {}", earlier.Name, later.Name,
                        earlier.StartLine + 1);
      return false;
    }
    earlier.EndLine = later.StartLine - 1;
  }
  return true;
}

// The methods of `lines` as `GetMethods` finds them, reporting the uncalled ones when a
// logger is given.
std::vector<Method> FindMethods(const fs::path& cSharpFile, Platform::Logger* logger,
                                const std::vector<std::string>& lines) {
  std::vector<Method> methods;
  const CallSites sites(lines);
  const int count = static_cast<int>(lines.size());
  for (int i = 0; i + 1 < count; ++i) {
    const std::string_view line = TrimWhiteSpace(lines[i]);
    if (Utf16Length(line) < 5 || line.ends_with(',') || !IsMethodLine(line)) continue;
    const std::optional<std::string> name = GetName(line);
    if (!name || name->empty()) continue;
    const CallKeys search{" " + *name + "(", "!" + *name + "(", "(" + *name + "("};
    const int startLine = GetStartLine(lines, i);
    const int parameterCount = GetParameterCount(line, search[0]);
    const std::optional<int> lastLine = GetLastLine(lines, i, line);
    if (!lastLine) continue;
    const std::optional<int> firstUsedLine = GetFirstUsedLine(lines, sites, i, search, parameterCount);
    if (!firstUsedLine) {
      if (logger) ReportUnused(*logger, cSharpFile, lines, i, line, *name, parameterCount, search);
      continue;
    }
    if (*lastLine == count - 1) throw Platform::Error(Platform::ErrorKind::Plain);
    const int endLine = TrimWhiteSpace(lines[*lastLine + 1]).empty() ? *lastLine + 1 : *lastLine;
    methods.push_back({*name, parameterCount, startLine, endLine, *firstUsedLine});
  }
  std::stable_sort(methods.begin(), methods.end(),
                   [](const Method& a, const Method& b) { return a.FirstUsedLine < b.FirstUsedLine; });
  return methods;
}

// A file's lines with the methods that may move among them, or nothing (with the warning
// logged when a logger is given) when the file stays as it is.
struct Sortable {
  std::vector<std::string> Lines;
  std::vector<Method> Methods;
};

std::optional<Sortable> ReadSortable(const fs::path& cSharpFile, Platform::Logger* logger, const std::string& text) {
  std::vector<std::string> lines = Platform::SplitLines(text);
  const std::vector<Method> methods = FindMethods(cSharpFile, logger, lines);
  if (methods.empty()) return std::nullopt;
  std::string why;
  std::optional<std::vector<Method>> movable = GetMovableMethods(lines, methods, why);
  if (!movable) {
    if (logger) logger->Warning("<{cSharpFile}> stays as it is: {why}", cSharpFile, why);
    return std::nullopt;
  }
  return Sortable{std::move(lines), std::move(*movable)};
}

// The file as the first pass reads it (its reports and warnings logged), then sorted again and
// again in memory, as the later passes would, until it comes to rest. Sorting by first use can
// go round in a cycle (two overloads each first called from the other's declaration): a file
// caught in one settles on the least text of the cycle, which is where a second run ends too.
// Writes the file once, when its settled text differs; true when it did.
bool SortFile(Platform::Logger& logger, const fs::path& cSharpFile) {
  const Platform::DecodedText text = Platform::ReadText(cSharpFile);
  if (!text.Valid) {
    logger.Warning("<{cSharpFile}> is not valid text and stays as it is", cSharpFile);
    return false;
  }
  std::optional<Sortable> sortable = ReadSortable(cSharpFile, &logger, text.Text);
  if (!sortable) return false;
  std::vector<std::string> texts{text.Text};
  std::optional<Sortable> maker;  // what made texts.back()
  std::optional<std::size_t> settled;
  for (int pass = 1; pass <= kPassesOnceChanged && sortable; ++pass) {
    std::string sorted = Platform::JoinLines(GetSortedLines(sortable->Lines, sortable->Methods));
    const auto seen = std::find(texts.begin(), texts.end(), sorted);
    if (seen != texts.end()) {
      settled = static_cast<std::size_t>(std::min_element(seen, texts.end()) - texts.begin());
      break;
    }
    texts.push_back(std::move(sorted));
    maker = std::move(sortable);
    sortable = ReadSortable(cSharpFile, nullptr, texts.back());
  }
  const std::size_t final = settled.value_or(texts.size() - 1);
  if (final == 0) return false;
  // Sorting is a function of the text: the text before the chosen one makes it again.
  if (final != texts.size() - 1) maker = ReadSortable(cSharpFile, nullptr, texts[final - 1]);
  if (!maker) return false;
  return WriteAllLines(cSharpFile, maker->Lines, maker->Methods);
}

// A later pass over a file that has come to rest: it logs what the pass reads, and moves nothing.
void ReportFile(Platform::Logger& logger, const fs::path& cSharpFile) {
  const Platform::DecodedText text = Platform::ReadText(cSharpFile);
  if (!text.Valid) {
    logger.Warning("<{cSharpFile}> is not valid text and stays as it is", cSharpFile);
    return;
  }
  ReadSortable(cSharpFile, &logger, text.Text);
}

}  // namespace

void Sort(Platform::Logger& logger, const std::vector<std::string>& args) {
  logger.Information("{ticks}", Platform::Ticks(Platform::Now()));
  std::vector<fs::path> files = Platform::GetFiles(args.at(0), "*.cs", Platform::SearchDepth::TopOnly);
  // A rewrite never goes through a symbolic link to a file outside the folder.
  std::erase_if(files, [](const fs::path& file) { return !Platform::IsRegularFile(file); });
  bool changed = false;
  for (const fs::path& file : files) changed = SortFile(logger, file) || changed;
  if (!changed) return;
  for (int pass = 2; pass <= kPassesOnceChanged; ++pass) {
    for (const fs::path& file : files) ReportFile(logger, file);
  }
}

std::vector<Method> GetMethods(const fs::path& cSharpFile, Platform::Logger& logger,
                               const std::vector<std::string>& lines) {
  return FindMethods(cSharpFile, &logger, lines);
}

std::optional<std::vector<Method>> GetMovableMethods(const std::vector<std::string>& lines,
                                                     const std::vector<Method>& methods, std::string& why) {
  if (methods.empty()) return methods;
  const CSharpLayout layout(lines);
  if (layout.Unreadable()) {
    why = "it does not read as C#: " + *layout.Unreadable();
    return std::nullopt;
  }
  std::vector<Method> movable = methods;
  std::vector<std::size_t> byStart;
  if (!CutOverlaps(movable, byStart, why)) return std::nullopt;
  const auto anchor = static_cast<std::size_t>(movable[byStart.front()].StartLine);
  for (const std::size_t k : byStart) {
    const Method& method = movable[k];
    const auto reason = layout.WhyNotOneMember(static_cast<std::size_t>(method.StartLine),
                                               static_cast<std::size_t>(method.EndLine), anchor);
    if (reason) {
      why = fmt::format("the method {} from line {} to {}: {}", method.Name, method.StartLine + 1, method.EndLine + 1,
                        *reason);
      return std::nullopt;
    }
  }
  if (!TakesEveryLineOnce(SortedOrder(lines.size(), movable), lines.size())) {
    why = "the sorted file would not hold the same lines";
    return std::nullopt;
  }
  return movable;
}

std::vector<std::string> GetSortedLines(const std::vector<std::string>& lines, const std::vector<Method>& methods) {
  std::vector<std::string> sorted;
  sorted.reserve(lines.size());
  for (const std::size_t line : SortedOrder(lines.size(), methods)) sorted.push_back(lines[line]);
  return sorted;
}

bool WriteAllLines(const fs::path& cSharpFile, const std::vector<std::string>& lines,
                   const std::vector<Method>& methods) {
  const std::string text = Platform::JoinLines(GetSortedLines(lines, methods));
  if (text == Platform::ReadAllText(cSharpFile)) return false;
  Platform::WriteAllText(cSharpFile, text);
  return true;
}

std::optional<std::string> GetName(std::string_view line) {
  const std::optional<Platform::RegexMatch> match = CSharpMethodName().Match(line);
  if (!match) return std::nullopt;
  const Platform::RegexGroup& group = match->Group("method");
  if (!group.Success) return std::nullopt;
  return group.Value;
}

int GetStartLine(const std::vector<std::string>& lines, int i) {
  int start = i;
  for (int j = i - 1; j >= 0; --j) {
    const std::string_view line = TrimWhiteSpace(lines[static_cast<std::size_t>(j)]);
    if (!line.starts_with("[") && !line.starts_with("/// ")) break;
    start = j;
  }
  return start;
}

int GetParameterCount(std::string_view line, std::string_view searchFor) {
  const std::size_t at = line.rfind(searchFor);
  const std::string_view last = at == std::string_view::npos ? line : line.substr(at + searchFor.size());
  if (last.starts_with(")")) return 0;
  return static_cast<int>(CSharpParameter().Matches(last).size()) + 1;
}

int GetLineBlockCount(std::string_view line, bool isLinq) {
  int result = 0;
  bool inString = false;
  for (std::size_t k = 0; k < line.size(); ++k) {
    const char c = line[k];
    if (c == '\'') {
      ++k;
      continue;
    }
    if (!inString) {
      if (!isLinq && c == '{') ++result;
      if (!isLinq && c == '}') --result;
      if (isLinq && c == ';') --result;
    }
    if (c == '"' && k > 0 && line[k - 1] != '\\') inString = !inString;
  }
  return result;
}

CallSites::CallSites(const std::vector<std::string>& lines) {
  for (std::size_t j = 0; j < lines.size(); ++j) {
    const std::string_view line = lines[j];
    for (std::size_t open = line.find('('); open != std::string_view::npos; open = line.find('(', open + 1)) {
      std::size_t begin = open;
      while (begin > 0 && IsNameByte(line[begin - 1])) --begin;
      if (begin == open || begin == 0) continue;
      const char before = line[begin - 1];
      if (before != ' ' && before != '!' && before != '(') continue;
      std::vector<int>& sites = Lines_[std::string(line.substr(begin, open - begin))];
      if (sites.empty() || sites.back() != static_cast<int>(j)) sites.push_back(static_cast<int>(j));
    }
  }
}

const std::vector<int>& CallSites::Of(const std::string& name) const {
  static const std::vector<int> none;
  const auto found = Lines_.find(name);
  return found == Lines_.end() ? none : found->second;
}

std::optional<int> GetFirstUsedLine(const std::vector<std::string>& lines, const CallSites& sites, int i,
                                    const CallKeys& search, int parameterCount) {
  const std::string name = search[0].substr(1, search[0].size() - 2);
  for (const int j : sites.Of(name)) {
    if (j != i && IsUse(lines[static_cast<std::size_t>(j)], search, parameterCount)) return j;
  }
  return std::nullopt;
}

std::vector<int> GetMethodLines(const std::vector<Method>& methods) {
  std::vector<int> lines;
  for (const Method& method : methods) {
    for (int line = method.StartLine; line <= method.EndLine; ++line) lines.push_back(line);
  }
  return lines;
}

}  // namespace Vorlinde::Helpers::HelperVSCodePossibleExtension
