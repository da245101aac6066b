#include "notes/HelperKanbanMetadata.hpp"

#include "platform/Error.hpp"

namespace Vorlinde::Helpers::HelperKanbanMetadata {

void SetMetadata(Platform::Logger&, const Models::AppSettings&, const std::filesystem::path&, bool) {
  throw Platform::Error(Platform::ErrorKind::NotImplemented, "The kanban metadata task is not built yet.");
}

}  // namespace Vorlinde::Helpers::HelperKanbanMetadata
