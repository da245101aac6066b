// Start-up as a user meets it: where settings come from, which one wins, and how a missing or
// malformed one stops the program before any task.
#include <gtest/gtest.h>

#include "host/BinderAppSettings.hpp"
#include "host/Program.hpp"
#include "platform/Configuration.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde {
namespace {

namespace fs = std::filesystem;
using Testing::RunOptions;
using Testing::RunProgram;
using Testing::TempDir;
using Testing::WriteFile;

// Logged when no task key is given; "s" alone does not count as one.
const std::string kNoArgument = "info: Must pass a argument!";

TEST(StartupTest, SettingsFromEnvironmentVariablesAlone) {
  const auto result = RunProgram({"s"});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Lines(), (std::vector<std::string>{"crit: Test Company", kNoArgument, "info: Done. Bye"}));
  EXPECT_EQ(result.Errors, "");
}

// An empty value is still a value: start-up goes on and logs "crit: " with its trailing space.
// Only an absent setting stops it, as the next test shows.
TEST(StartupTest, EmptyCompanyGivesAnEmptyCriticalLine) {
  const auto result = RunProgram({"s"}, {.Environment = {{"Company", ""}}});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.Lines().front(), "crit: ");
}

// Where two settings are missing, only the first one checked is named: PersonCharacters before
// WorkingDirectoryName, and Company before DefaultNoteType. A list is missing only when no indexed
// entry is left, so both ExcludeSchemes variables are unset, and the message gives its name
// without an index.
TEST(StartupTest, AMissingSettingStopsStartUpWithItsName) {
  const struct {
    std::vector<std::string> unset;
    const char* message;
  } cases[] = {
      {{"WorkingDirectoryName"}, "Unhandled error. null-reference: WorkingDirectoryName\n"},
      {{"PersonCharacters", "WorkingDirectoryName"}, "Unhandled error. null-reference: PersonCharacters\n"},
      {{"ExcludeSchemes__0", "ExcludeSchemes__1"}, "Unhandled error. null-reference: ExcludeSchemes\n"},
      {{"Company", "DefaultNoteType"}, "Unhandled error. null-reference: Company\n"},
  };
  for (const auto& c : cases) {
    const auto result = RunProgram({"s"}, {.Unset = c.unset});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Errors, c.message);
    // Empty output shows that the stop comes even before the "crit:" line with the company.
    EXPECT_EQ(result.Output, "");
  }
}

// Company is given by four sources at once in the first run; the later runs take the strongest
// away one by one, so each winner shows the next step of the order: secrets file, environment,
// command line, settings file.
TEST(StartupTest, LaterSourcesWinWithTheSecretsFileStrongest) {
  TempDir temp;
  WriteFile(temp / "cwd" / "appsettings.json", R"({"Company": "from file", "DefaultNoteType": "from file"})");
  const fs::path secrets = temp / "config" / "UserSecrets" / Program::kUserSecretsId / "secrets.json";
  // Written in lower case to show that setting names match regardless of case.
  WriteFile(secrets, R"({"company": "from secrets"})");
  // With its variable unset, DefaultNoteType can come only from appsettings.json. The exit code 0
  // therefore proves that the file was read, although its Company loses.
  const RunOptions options{.Environment = {{"XDG_CONFIG_HOME", (temp / "config").string()}},
                           .Unset = {"DefaultNoteType"},
                           .WorkingDirectory = temp / "cwd"};
  const auto result = RunProgram({"s", "Company=from command line"}, options);
  EXPECT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(result.Lines().front(), "crit: from secrets");

  // The environment variables are added once more after the command line, so they beat it.
  const auto environmentWins = RunProgram({"s", "--Company", "from command line"},
                                          {.Unset = {"DefaultNoteType"}, .WorkingDirectory = temp / "cwd"});
  EXPECT_EQ(environmentWins.Lines().front(), "crit: Test Company");
  const auto commandLineWins = RunProgram({"s", "--Company", "from command line"},
                                          {.Unset = {"Company", "DefaultNoteType"}, .WorkingDirectory = temp / "cwd"});
  EXPECT_EQ(commandLineWins.Lines().front(), "crit: from command line");
}

// An absolute path starts with a slash, as a "/key value" switch does. Taken for one, it would
// swallow "Company=from command line" as its value, and with the variable unset start-up would end
// with exit code 1.
TEST(StartupTest, AnAbsoluteFolderIsNoSwitchAndTheSettingAfterItCounts) {
  TempDir temp;
  const auto result = RunProgram({temp.Path().string(), "Company=from command line", "W", "s"}, {.Unset = {"Company"}});
  EXPECT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(result.Lines().front(), "crit: from command line");
}

// Calls the binder directly, since a run's output would not show how lists and characters were
// converted.
TEST(StartupTest, ListsFromTheSettingsFileAndCharactersFromText) {
  TempDir temp;
  WriteFile(temp / "appsettings.json",
            R"({"Company": "c", "DefaultNoteType": "n", "PersonBirthdayFormat": "yyyy", "WorkingDirectoryName": "w",
                "ExcludeSchemes": [], "PersonCharacters": "", "PersonTitleFilters": "Aé",
                "ExcludeDirectoryNames": ["a", "b"]})");
  Platform::Configuration configuration;
  configuration.AddJsonFile(temp / "appsettings.json", false);
  const Models::AppSettings settings = Models::Binder::AppSettings::Get(configuration);
  EXPECT_EQ(settings.ExcludeDirectoryNames(), (std::vector<std::string>{"a", "b"}));
  // An empty list and an empty text written in the file are present settings, so neither raises
  // the missing-setting error.
  EXPECT_TRUE(settings.ExcludeSchemes().empty());
  EXPECT_TRUE(settings.PersonCharacters().empty());
  // Characters are code points, not bytes: "Aé" is three bytes in UTF-8 but must give two
  // elements.
  EXPECT_EQ(settings.PersonTitleFilters(), (std::vector<char32_t>{U'A', U'é'}));
}

// With a secrets file present but no Company from any source, the error names the secrets folder
// instead of the setting, which tells the user where to add it.
TEST(StartupTest, ASecretsFolderWithoutCompanyIsNamed) {
  TempDir temp;
  const fs::path folder = temp / "config" / "UserSecrets" / Program::kUserSecretsId;
  WriteFile(folder / "secrets.json", R"({"DefaultNoteType": "x"})");
  const auto result =
      RunProgram({"s"}, {.Environment = {{"XDG_CONFIG_HOME", (temp / "config").string()}}, .Unset = {"Company"}});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(result.Errors, "Unhandled error. not-supported: " + folder.string() + "\n");
}

TEST(StartupTest, AMalformedSettingsFileIsNamedWithThePosition) {
  TempDir temp;
  WriteFile(temp / "cwd" / "appsettings.json", "{\n  \"Company\": \"x\",\n}\n");
  const auto result = RunProgram({"s"}, {.WorkingDirectory = temp / "cwd"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_NE(result.Errors.find("appsettings.json"), std::string::npos) << result.Errors;
  EXPECT_NE(result.Errors.find("line 3"), std::string::npos) << result.Errors;
  EXPECT_EQ(result.Output, "");
}

// Valid JSON that no reader takes (a number beyond a double, nesting past the one limit of the
// program's readers) stops start-up with an error of the program naming the file, never a crash.
TEST(StartupTest, SettingsTheReaderRefusesAreNamedNeverACrash) {
  // 40,000 nested arrays: a reader that recursed without a limit could exhaust the stack, which
  // would end the process without the message checked below.
  const std::string deep = std::string(40'000, '[') + std::string(40'000, ']');
  const struct {
    const char* file;
    std::string content;
  } cases[] = {
      {"appsettings.json", R"({"Company": 1E400})"},
      {"appsettings.json", "{\"Company\": " + deep + "}"},
      {"secrets.json", "{\"Company\": " + deep + "}"},
  };
  for (const auto& c : cases) {
    TempDir temp;
    const fs::path secrets = temp / "config" / "UserSecrets" / Program::kUserSecretsId / "secrets.json";
    // The std::string makes this a comparison of text; two const char* would be compared by
    // address.
    const fs::path file = c.file == std::string("secrets.json") ? secrets : temp / "cwd" / c.file;
    WriteFile(file, c.content);
    // In the secrets case nothing has created cwd yet, and the program is started in it.
    fs::create_directories(temp / "cwd");
    const auto result = RunProgram(
        {"s"}, {.Environment = {{"XDG_CONFIG_HOME", (temp / "config").string()}}, .WorkingDirectory = temp / "cwd"});
    EXPECT_EQ(result.ExitCode, 1) << c.file;
    // rfind with position 0 can match only at the start, so this means "begins with".
    EXPECT_EQ(result.Errors.rfind("Unhandled error. plain: The settings file '", 0), 0u) << result.Errors;
    EXPECT_NE(result.Errors.find(c.file), std::string::npos) << result.Errors;
    EXPECT_EQ(result.Output, "");
  }
}

// The name exists but cannot be read as a file. This must be reported as a read error, not passed
// over as if there were no settings file.
TEST(StartupTest, ASettingsFileThatIsAFolderIsNamed) {
  TempDir temp;
  fs::create_directories(temp / "cwd" / "appsettings.json");
  const auto result = RunProgram({"s"}, {.WorkingDirectory = temp / "cwd"});
  EXPECT_EQ(result.ExitCode, 1);
  EXPECT_EQ(
      result.Errors.rfind("Unhandled error. input-output: Could not read the settings file 'appsettings.json'", 0), 0u)
      << result.Errors;
}

TEST(StartupTest, TheShippedSettingsFileWorksAsItIs) {
  // The variables are unset so that the values have to come from the appsettings.json in the
  // source folder; left in place, they would win over it and hide a setting the file lacks.
  const auto result = RunProgram({"s"}, {.Unset = {"Company", "DefaultNoteType", "ExcludeDirectoryNames__0",
                                                   "ExcludeSchemes__0", "ExcludeSchemes__1", "PersonBirthdayFormat",
                                                   "PersonCharacters", "PersonTitleFilters", "WorkingDirectoryName"},
                                         .WorkingDirectory = VORLINDE_SOURCE_DIR});
  EXPECT_EQ(result.ExitCode, 0) << result.Errors;
  EXPECT_EQ(result.Lines().back(), "info: Done. Bye");
}

}  // namespace
}  // namespace Vorlinde
