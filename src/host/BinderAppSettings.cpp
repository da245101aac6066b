#include "host/BinderAppSettings.hpp"

#include "platform/Error.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Models::Binder {

namespace {

using Platform::Error;
using Platform::ErrorKind;

// Gives nullopt when the configuration holds no key at all, which Checked later reports in the
// same way as a missing Company.
std::optional<AppSettings> Bind(const Platform::Configuration& configuration) {
  if (!configuration.HasAnyKey()) return std::nullopt;
  AppSettings bound;
  bound.Company = configuration.Get("Company");
  bound.DefaultNoteType = configuration.Get("DefaultNoteType");
  bound.ExcludeDirectoryNames = configuration.GetList("ExcludeDirectoryNames");
  bound.ExcludeSchemes = configuration.GetList("ExcludeSchemes");
  bound.PersonBirthdayFormat = configuration.Get("PersonBirthdayFormat");
  bound.PersonCharacters = configuration.Get("PersonCharacters");
  bound.PersonTitleFilters = configuration.Get("PersonTitleFilters");
  bound.WorkingDirectoryName = configuration.Get("WorkingDirectoryName");
  return bound;
}

// Raises for the first source whose folder path contains "UserSecrets", matched case-sensitively.
// Sources without a folder are passed over, and without a match the call returns quietly.
void ThrowWhenSecretsFolderConfigured(const Platform::Configuration& configuration) {
  for (const auto& source : configuration.Sources()) {
    const std::string folder = source.JsonFolder.string();
    if (!folder.empty() && folder.find("UserSecrets") != std::string::npos) {
      throw Error(ErrorKind::NotSupported, folder);
    }
  }
}

// Tests presence, not content: an empty string or list passes. The result refers into the
// optional, which must outlive it.
template <typename T>
const T& Required(const std::optional<T>& value, const char* name) {
  if (!value) throw Error(ErrorKind::NullReference, name);
  return *value;
}

// Decoding first keeps a character of several bytes together: "aé" is three bytes but gives two
// elements.
std::vector<char32_t> Characters(const std::string& text) {
  const std::u32string decoded = Platform::DecodeUtf8(text);
  return std::vector<char32_t>(decoded.begin(), decoded.end());
}

Models::AppSettings Checked(const std::optional<AppSettings>& bound) {
  if (!bound) throw Error(ErrorKind::NullReference, "Company");
  const AppSettings& b = *bound;
  const auto& company = Required(b.Company, "Company");
  const auto& defaultNoteType = Required(b.DefaultNoteType, "DefaultNoteType");
  const auto& excludeDirectoryNames = Required(b.ExcludeDirectoryNames, "ExcludeDirectoryNames");
  const auto& excludeSchemes = Required(b.ExcludeSchemes, "ExcludeSchemes");
  const auto& personBirthdayFormat = Required(b.PersonBirthdayFormat, "PersonBirthdayFormat");
  const auto& personCharacters = Required(b.PersonCharacters, "PersonCharacters");
  const auto& personTitleFilters = Required(b.PersonTitleFilters, "PersonTitleFilters");
  const auto& workingDirectoryName = Required(b.WorkingDirectoryName, "WorkingDirectoryName");
  return Models::AppSettings(company, defaultNoteType, excludeDirectoryNames, excludeSchemes, personBirthdayFormat,
                             Characters(personCharacters), Characters(personTitleFilters), workingDirectoryName);
}

}  // namespace

Models::AppSettings AppSettings::Get(const Platform::Configuration& configuration) {
  const std::optional<AppSettings> bound = Bind(configuration);
  // Testing `bound` first keeps Company from being read out of an empty optional.
  if (!bound || !bound->Company) ThrowWhenSecretsFolderConfigured(configuration);
  return Checked(bound);
}

}  // namespace Vorlinde::Models::Binder
