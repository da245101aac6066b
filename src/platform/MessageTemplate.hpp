// Message templates with named holes ("<{checkDirectory}> doesn't exist!").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vorlinde::Platform {

// Fills the holes of `messageTemplate` in order from `values`, whatever their names; "{{" and
// "}}" stand for single braces. A hole with no value left keeps its own text.
std::string RenderTemplate(std::string_view messageTemplate, const std::vector<std::string>& values);

// `text` with every control character written as an escape: line feed, carriage return and tab
// as "\n", "\r" and "\t", the others (C0, DEL, C1) as "\u" and four hexadecimal digits. A value
// shown this way can never start a log line of its own or steer the terminal.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace Vorlinde::Platform
