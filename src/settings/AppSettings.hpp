// The settings record every task reads, built once at start-up. It depends on nothing but the
// standard library, so the tasks below the host may include it.
#pragma once

#include <string>
#include <vector>

namespace Vorlinde::Models {

class AppSettings {
 public:
  AppSettings(std::string company, std::string defaultNoteType, std::vector<std::string> excludeDirectoryNames,
              std::vector<std::string> excludeSchemes, std::string personBirthdayFormat,
              std::vector<char32_t> personCharacters, std::vector<char32_t> personTitleFilters,
              std::string workingDirectoryName)
      : Company_(std::move(company)),
        DefaultNoteType_(std::move(defaultNoteType)),
        ExcludeDirectoryNames_(std::move(excludeDirectoryNames)),
        ExcludeSchemes_(std::move(excludeSchemes)),
        PersonBirthdayFormat_(std::move(personBirthdayFormat)),
        PersonCharacters_(std::move(personCharacters)),
        PersonTitleFilters_(std::move(personTitleFilters)),
        WorkingDirectoryName_(std::move(workingDirectoryName)) {}

  const std::string& Company() const { return Company_; }
  const std::string& DefaultNoteType() const { return DefaultNoteType_; }
  const std::vector<std::string>& ExcludeDirectoryNames() const { return ExcludeDirectoryNames_; }
  const std::vector<std::string>& ExcludeSchemes() const { return ExcludeSchemes_; }
  const std::string& PersonBirthdayFormat() const { return PersonBirthdayFormat_; }
  const std::vector<char32_t>& PersonCharacters() const { return PersonCharacters_; }
  const std::vector<char32_t>& PersonTitleFilters() const { return PersonTitleFilters_; }
  const std::string& WorkingDirectoryName() const { return WorkingDirectoryName_; }

  bool operator==(const AppSettings&) const = default;

 private:
  std::string Company_;
  std::string DefaultNoteType_;
  std::vector<std::string> ExcludeDirectoryNames_;
  std::vector<std::string> ExcludeSchemes_;
  std::string PersonBirthdayFormat_;
  std::vector<char32_t> PersonCharacters_;
  std::vector<char32_t> PersonTitleFilters_;
  std::string WorkingDirectoryName_;
};

}  // namespace Vorlinde::Models
