/*
 * Raises a not-implemented error that names the given folder, without touching the disk or ever
 * returning a value.
 */
#include "tools/HelperILMerge.hpp"

#include "platform/Error.hpp"

namespace Vorlinde::Helpers::HelperILMerge {

bool ILMerge(const std::filesystem::path& folder) {
  throw Platform::Error(Platform::ErrorKind::NotImplemented,
                        "The assembly merge of '" + folder.string() + "' is not built yet.");
}

}  // namespace Vorlinde::Helpers::HelperILMerge
