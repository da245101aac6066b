// Message templates with named holes ("<{checkDirectory}> doesn't exist!").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vorlinde::Platform {

// Fills the holes of `messageTemplate` in order from `values`, whatever their names; "{{" and
// "}}" stand for single braces. A hole with no value left keeps its own text.
std::string RenderTemplate(std::string_view messageTemplate, const std::vector<std::string>& values);

}  // namespace Vorlinde::Platform
