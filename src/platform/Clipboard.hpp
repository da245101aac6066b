// The system clipboard.
#pragma once

#include <string_view>

namespace Vorlinde::Platform {

// Puts `text` (UTF-8) on the clipboard through the desktop's clipboard tool. Returns only
// once the tool has taken it; raises an input-output error when no tool is installed or the
// tool fails or does not finish.
void SetClipboardText(std::string_view text);

}  // namespace Vorlinde::Platform
