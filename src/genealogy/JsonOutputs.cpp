#include "genealogy/JsonOutputs.hpp"

#include <fstream>

#include "genealogy/PersonJson.hpp"
#include "genealogy/PersonJsonReader.hpp"
#include "genealogy/TitleTables.hpp"
#include "platform/Error.hpp"
#include "platform/JsonWriter.hpp"
#include "platform/ReplacingFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace fs = std::filesystem;
using Platform::JsonValue;

namespace {

template <typename Texts>
JsonValue TextArray(const Texts& texts) {
  JsonValue array = JsonValue::Array();
  for (const auto& text : texts) array.Append(JsonValue::String(std::string(text)));
  return array;
}

// Writes a top-level object or array member by member, so a large file is never whole in memory.
class StreamedDocument {
 public:
  StreamedDocument(const fs::path& file, char open, char close) : Writer_(file), Close_(close) { Out_.push_back(open); }

  void Add(const std::string* name, const JsonValue& value) {
    Platform::AppendJson(Start(name), value, 1);
    FlushWhenFull();
  }

  // Starts the next element (or the member `name`); its value is appended to the result next.
  std::string& Start(const std::string* name) {
    Out_ += Count_++ == 0 ? "\r\n  " : ",\r\n  ";
    if (name != nullptr) {
      Platform::AppendJsonString(Out_, *name);
      Out_ += ": ";
    }
    return Out_;
  }

  void FlushWhenFull() {
    if (Out_.size() >= (1 << 20)) {
      Writer_.Append(Out_);
      Out_.clear();
    }
  }

  void Commit() {
    if (Count_ > 0) Out_ += "\r\n";
    Out_.push_back(Close_);
    Writer_.Append(Out_);
    Writer_.Commit();
  }

 private:
  Platform::ReplacingFile Writer_;
  char Close_;
  std::string Out_;
  std::size_t Count_ = 0;
};

void WritePeople(const fs::path& file, const Persons& persons) {
  StreamedDocument document(file, '{', '}');
  for (const Models::Person& person : persons.InOrder()) {
    const std::string name = std::to_string(person.Id());
    Models::AppendPersonJson(document.Start(&name), person, 1);
    document.FlushWhenFull();
  }
  document.Commit();
}

// A check: what it reads is not used. A null document reads as no map at all.
void ReadPeopleBack(const fs::path& file) {
  if (!Models::CheckPeopleFile(file, file.string()))
    throw Platform::Error(Platform::ErrorKind::NullReference, "result");
}

void WriteFamilies(const fs::path& file, const std::vector<Models::TextList>& blocks) {
  StreamedDocument document(file, '[', ']');
  for (const auto& block : blocks) document.Add(nullptr, TextArray(block));
  document.Commit();
}

void WriteTitleTable(const fs::path& file, const TitleTable& table) {
  StreamedDocument document(file, '{', '}');
  for (const auto& [key, rows] : table) {
    JsonValue array = JsonValue::Array();
    for (const TableRow& row : rows) array.Append(TextArray(row));
    document.Add(&key, array);
  }
  document.Commit();
}

std::string TitleFileName(char32_t title) {
  const std::string name = Platform::EncodeUtf8(title) + ".json";
  if (title == U'/' || title == U'\0') {
    throw Platform::Error(Platform::ErrorKind::NotSupported,
                          "The title character '" + name.substr(0, name.size() - 5) +
                              "' of the setting PersonTitleFilters cannot name a file");
  }
  return name;
}

}  // namespace

void WriteJsonFiles(const Models::AppSettings& settings, const Input& input,
                    const GenealogicalDataCommunicationCollections& collections, const Persons& persons,
                    const std::vector<Family>& families) {
  if (persons.size() != collections.Individuals.size()) {
    throw Platform::Error(Platform::ErrorKind::NotSupported, "The persons are not as many as the individual records");
  }
  std::vector<std::string> titleFiles;
  for (const char32_t title : settings.PersonTitleFilters()) titleFiles.push_back(TitleFileName(title));
  const fs::path& folder = input.GenealogicalDataCommunicationDirectory;
  WritePeople(folder / "people.json", persons);
  ReadPeopleBack(folder / "people.json");
  WriteFamilies(folder / "family.json", collections.FamilyGroupLines);
  for (std::size_t i = 0; i < titleFiles.size(); ++i) {
    WriteTitleTable(folder / titleFiles[i], GetKeyValuePairs(families, settings.PersonTitleFilters()[i]));
  }
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
