// The assembly-merge run over a folder that holds a library named after itself.
#pragma once

#include <filesystem>

namespace Vorlinde::Helpers::HelperILMerge {

// Runs the assembly-merge tool over `folder`; returns true when the run succeeded.
// Not built yet: raises a not-implemented error.
bool ILMerge(const std::filesystem::path& folder);

}  // namespace Vorlinde::Helpers::HelperILMerge
