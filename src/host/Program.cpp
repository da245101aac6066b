#include "host/Program.hpp"

#include "host/BinderAppSettings.hpp"
#include "host/Worker.hpp"
#include "platform/HeapPolicy.hpp"
#include "platform/Host.hpp"
#include "platform/Logger.hpp"

namespace Vorlinde::Program {

namespace {

constexpr const char* kHostPrefix = "VORLINDE_";

// A missing and an empty name both give "Production".
std::string EnvironmentName(const Platform::Configuration& hostSettings) {
  const auto name = hostSettings.Get("ENVIRONMENT");
  return name && !name->empty() ? *name : "Production";
}

}  // namespace

Platform::Configuration BuildConfiguration(const std::vector<std::string>& args) {
  Platform::Configuration configuration;
  configuration.AddEnvironmentVariables(kHostPrefix);
  configuration.AddCommandLine(args);
  // Read after the host's own sources, which may set the name, and before the JSON files, because
  // the name selects the second file.
  const std::string environment = EnvironmentName(configuration);
  configuration.AddJsonFile("appsettings.json", true);
  configuration.AddJsonFile("appsettings." + environment + ".json", true);
  if (environment == "Development") configuration.AddUserSecrets(kUserSecretsId);
  configuration.AddEnvironmentVariables();
  configuration.AddCommandLine(args);
  configuration.AddEnvironmentVariables();
  configuration.AddUserSecrets(kUserSecretsId);
  return configuration;
}

int Main(const std::vector<std::string>& args) {
  Platform::UseLeanHeap();
  std::vector<std::string> argumentList(args);
  const Platform::Configuration configuration = BuildConfiguration(args);
  const Models::AppSettings appSettings = Models::Binder::AppSettings::Get(configuration);
  Platform::Host host;
  Platform::Logger logger = Platform::Logger::Console();
  Worker worker(logger, host.Lifetime(), argumentList, appSettings);
  logger.Critical("{appSettings.Company}", appSettings.Company());
  return host.Run([&worker](Platform::ApplicationLifetime&) { worker.ExecuteAsync(); });
}

}  // namespace Vorlinde::Program
