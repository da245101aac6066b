#include "genealogy/JsonOutputs.hpp"

#include <fmt/format.h>

#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string_view>

#include "genealogy/PersonJson.hpp"
#include "genealogy/PersonJsonReader.hpp"
#include "genealogy/TitleTables.hpp"
#include "platform/Error.hpp"
#include "platform/JsonWriter.hpp"
#include "platform/OrderedChunks.hpp"
#include "platform/PreparedFiles.hpp"
#include "platform/ReplacingFile.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication {

namespace fs = std::filesystem;

namespace {

// About half a megabyte of "people.json" on a typical tree: large enough that formatting a chunk
// outweighs handing it over, small enough that the chunks in flight stay a few megabytes.
constexpr std::size_t kPersonsPerChunk = 512;
constexpr std::size_t kFlushSize = 1 << 18;

void Indent(std::string& out, int depth) {
  out += "\r\n";
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

// A list of texts as the shared writer gives an array of strings at nesting depth `depth`.
template <typename Texts>
void AppendTextArray(std::string& out, const Texts& texts, int depth) {
  out += '[';
  bool first = true;
  for (const auto& text : texts) {
    if (!first) out += ',';
    first = false;
    Indent(out, depth + 1);
    Platform::AppendJsonString(out, std::string_view(text));
  }
  if (!first) Indent(out, depth);
  out += ']';
}

// Writes a top-level object or array member by member, so a large file is never whole in memory.
class StreamedDocument {
 public:
  StreamedDocument(const fs::path& file, char open, char close)
      : Writer_(std::make_unique<Platform::ReplacingFile>(file)), Close_(close) {
    Out_.push_back(open);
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
    if (Out_.size() >= kFlushSize) {
      Writer_->Append(Out_);
      Out_.clear();
    }
  }

  // The whole document, ready to be put in place.
  std::unique_ptr<Platform::ReplacingFile> Finish() {
    if (Count_ > 0) Out_ += "\r\n";
    Out_.push_back(Close_);
    Writer_->Append(Out_);
    Out_.clear();
    return std::move(Writer_);
  }

 private:
  std::unique_ptr<Platform::ReplacingFile> Writer_;
  char Close_;
  std::string Out_;
  std::size_t Count_ = 0;
};

// The members from `begin` to `end`, each after the separator that the one before it needs.
void AppendPeople(std::string& out, const std::vector<Models::Person>& people, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    out += i == 0 ? "\r\n  \"" : ",\r\n  \"";
    fmt::format_to(std::back_inserter(out), "{}", people[i].Id());
    out += "\": ";
    Models::AppendPersonJson(out, people[i], 1);
  }
}

void WritePeople(const fs::path& file, const Persons& persons) {
  const std::vector<Models::Person>& people = persons.InOrder();
  Platform::ReplacingFile writer(file);
  writer.Append("{");
  Platform::FormatInOrder(
      people.size(), kPersonsPerChunk,
      [&](std::size_t begin, std::size_t end, std::string& out) { AppendPeople(out, people, begin, end); },
      [&](std::string_view text) { writer.Append(text); });
  writer.Append(people.empty() ? "}" : "\r\n}");
  writer.Commit();
}

// A check: what it reads is not used. A null document reads as no map at all.
void ReadPeopleBack(const fs::path& file) {
  if (!Models::CheckPeopleFile(file, file.string()))
    throw Platform::Error(Platform::ErrorKind::NullReference, "result");
}

template <typename Blocks>
std::unique_ptr<Platform::ReplacingFile> WriteFamilies(const fs::path& file, const Blocks& blocks) {
  StreamedDocument document(file, '[', ']');
  for (const auto& block : blocks) {
    AppendTextArray(document.Start(nullptr), block, 1);
    document.FlushWhenFull();
  }
  return document.Finish();
}

std::unique_ptr<Platform::ReplacingFile> WriteTitleTable(const fs::path& file, const TitleTable& table) {
  StreamedDocument document(file, '{', '}');
  for (const auto& [key, rows] : table) {
    std::string& out = document.Start(&key);
    out += '[';
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (i > 0) out += ',';
      Indent(out, 2);
      AppendTextArray(out, rows[i], 2);
    }
    if (!rows.empty()) Indent(out, 1);
    out += ']';
    document.FlushWhenFull();
  }
  return document.Finish();
}

// "family.json" and the title tables under their temporary names: they do not depend on
// "people.json", so they are written while it is, and put in place after its check.
Platform::PreparedFiles PrepareFamilyFiles(const Models::AppSettings& settings, const fs::path& folder,
                                           const GenealogicalDataCommunicationCollections& collections,
                                           const std::vector<Family>& families,
                                           const std::vector<std::string>& titleFiles) {
  Platform::PreparedFiles prepared;
  try {
    prepared.AddFile(WriteFamilies(folder / "family.json", collections.FamilyGroupLines));
    for (std::size_t i = 0; i < titleFiles.size(); ++i) {
      prepared.AddFile(
          WriteTitleTable(folder / titleFiles[i], GetKeyValuePairs(families, settings.PersonTitleFilters()[i])));
    }
  } catch (...) {
    prepared.Fail(std::current_exception());
  }
  return prepared;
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
  WriteJsonFiles(settings, input, collections, persons, families, [] {});
}

void WriteJsonFiles(const Models::AppSettings& settings, const Input& input,
                    const GenealogicalDataCommunicationCollections& collections, const Persons& persons,
                    const std::vector<Family>& families, const std::function<void()>& whileReadingBack) {
  if (persons.size() != collections.Individuals.size()) {
    throw Platform::Error(Platform::ErrorKind::NotSupported, "The persons are not as many as the individual records");
  }
  std::vector<std::string> titleFiles;
  for (const char32_t title : settings.PersonTitleFilters()) titleFiles.push_back(TitleFileName(title));
  const fs::path& folder = input.GenealogicalDataCommunicationDirectory;
  auto familyFiles = std::async(std::launch::async, PrepareFamilyFiles, std::cref(settings), std::cref(folder),
                                std::cref(collections), std::cref(families), std::cref(titleFiles));
  WritePeople(folder / "people.json", persons);
  // The disk is free for the other files once "people.json" is on it.
  auto settled = std::async(std::launch::async, [&] {
    Platform::PreparedFiles prepared = familyFiles.get();
    prepared.Settle();
    whileReadingBack();
    return prepared;
  });
  ReadPeopleBack(folder / "people.json");
  settled.get().CommitInOrder();
}

}  // namespace Vorlinde::Helpers::HelperGenealogicalDataCommunication
