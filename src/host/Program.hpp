// Start-up: layers the settings, checks them, logs the company line and runs the worker.
#pragma once

#include <string>
#include <vector>

#include "platform/Configuration.hpp"

namespace Vorlinde::Program {

// The identifier the per-user secrets folder is found by.
inline constexpr const char* kUserSecretsId = "vorlinde-4f1c2b7e-93d0-4a65-b8e1-5c2d7a9f0e36";

// The configuration of one run, earliest source first: the host's own settings (environment
// variables prefixed "VORLINDE_", the command line), "appsettings.json" and
// "appsettings.{Environment}.json" in the current folder, the per-user secrets in the
// "Development" environment, the environment variables, the command line, the environment
// variables again and the per-user secrets file. Raises when a settings file is malformed.
Platform::Configuration BuildConfiguration(const std::vector<std::string>& args);

// Runs the program on `args` (without the program's own name). Returns the process's exit
// status, 0 after a normal stop; raises when start-up fails (a missing setting, a malformed
// settings file), before any task runs.
int Main(const std::vector<std::string>& args);

}  // namespace Vorlinde::Program
