#include "platform/Clipboard.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/Error.hpp"
#include "platform/Process.hpp"

namespace Vorlinde::Platform {

namespace {

// A tool that has not taken the text by then is not going to.
constexpr std::chrono::seconds kToolTimeout{10};

struct ClipboardTool {
  std::string Name;
  std::vector<std::string> Arguments;
};

// The desktop's own tool first: under Wayland the X tools reach only the X clipboard.
std::vector<ClipboardTool> CandidateTools() {
  std::vector<ClipboardTool> tools;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (wayland != nullptr && *wayland != '\0') tools.push_back({"wl-copy", {}});
  tools.push_back({"xclip", {"-selection", "clipboard", "-i"}});
  tools.push_back({"xsel", {"--clipboard", "--input"}});
  return tools;
}

std::optional<ClipboardTool> InstalledTool() {
  for (ClipboardTool& tool : CandidateTools()) {
    if (FindProgram(tool.Name)) return std::move(tool);
  }
  return std::nullopt;
}

}  // namespace

void SetClipboardText(std::string_view text) {
  const std::optional<ClipboardTool> tool = InstalledTool();
  if (!tool) {
    throw Error(ErrorKind::InputOutput, "No clipboard tool found: install wl-copy, xclip or xsel.");
  }
  ProcessStartInfo startInfo;
  startInfo.FileName = tool->Name;
  startInfo.Arguments = tool->Arguments;
  startInfo.StandardInput = std::string(text);
  // The X tools stay behind to serve the selection; their output must not hold the wait open.
  startInfo.DiscardOutput = true;
  const ProcessResult result = RunProcess(startInfo, kToolTimeout);
  if (!result.Exited) throw Error(ErrorKind::InputOutput, "The clipboard tool '" + tool->Name + "' did not finish.");
  if (result.ExitCode != 0) {
    throw Error(ErrorKind::InputOutput, "The clipboard tool '" + tool->Name + "' failed with exit code " +
                                            std::to_string(result.ExitCode) + ".");
  }
}

}  // namespace Vorlinde::Platform
