#include "genealogy/PersonJson.hpp"

#include <fmt/format.h>

#include <limits>

#include "platform/Error.hpp"
#include "platform/IntegerText.hpp"
#include "platform/JsonReader.hpp"
#include "platform/JsonWriter.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Models {

namespace {

using Platform::JsonValue;
using Kind = Platform::JsonValue::Kind;

void SetText(JsonValue& object, const char* name, const Text& text) {
  if (text) object.Set(name, JsonValue::String(*text));
}

void SetList(JsonValue& object, const char* name, const TextList& list) {
  if (!list) return;
  JsonValue array = JsonValue::Array();
  for (const std::string& text : *list) array.Append(JsonValue::String(text));
  object.Set(name, std::move(array));
}

JsonValue DateValue(const Date& date) { return date ? JsonValue::Date(*date) : JsonValue(); }

template <typename Record>
void SetRecord(JsonValue& object, const char* name, const std::optional<Record>& record) {
  if (record) object.Set(name, ToJson(*record));
}

JsonValue EventJson(const Date& date, const Text& note, const TextList& continuation) {
  JsonValue object = JsonValue::Object();
  object.Set("Date", DateValue(date));
  SetText(object, "Note", note);
  SetList(object, "Continue", continuation);
  return object;
}

[[noreturn]] void Unfit(std::string_view where, std::string_view member, std::string_view what) {
  throw Platform::Error(fmt::format("{}.{}: {}", where, member, what));
}

// Walks the members of a record's object; null gives false (no record).
template <typename Visit>
bool ForEachMember(const JsonValue& value, std::string_view where, Visit visit) {
  if (value.IsNull()) return false;
  if (value.GetKind() != Kind::Object) throw Platform::Error(fmt::format("{}: not an object or null", where));
  for (const auto& member : value.Members()) visit(member.Name, member.Value);
  return true;
}

Text ReadText(const JsonValue& value, std::string_view where, std::string_view member) {
  if (value.IsNull()) return std::nullopt;
  if (value.GetKind() != Kind::String) Unfit(where, member, "not a string or null");
  return value.Text();
}

TextList ReadList(const JsonValue& value, std::string_view where, std::string_view member) {
  if (value.IsNull()) return nullptr;
  if (value.GetKind() != Kind::Array) Unfit(where, member, "not an array or null");
  std::vector<std::string> texts;
  texts.reserve(value.Elements().size());
  for (const JsonValue& element : value.Elements()) {
    // A null element has no text of its own; it reads as the empty text.
    if (element.IsNull()) {
      texts.emplace_back();
    } else if (element.GetKind() == Kind::String) {
      texts.push_back(element.Text());
    } else {
      Unfit(where, member, "an element is not a string or null");
    }
  }
  return MakeTextList(std::move(texts));
}

Date ReadDate(const JsonValue& value, std::string_view where) {
  if (value.IsNull()) return std::nullopt;
  if (value.GetKind() != Kind::String) Unfit(where, "Date", "not a date string or null");
  const std::string& text = value.Text();
  auto digits = [&](std::size_t at, std::size_t count) {
    int number = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      number = number * 10 + (text[i] - '0');
    }
    return number;
  };
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2);
    if (y >= 1 && m >= 1 && d >= 1) {
      const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                             std::chrono::day{static_cast<unsigned>(d)}};
      if (date.ok()) return date;
    }
  }
  Unfit(where, "Date", "'" + text + "' is not a date of the form yyyy-MM-dd");
}

std::int64_t ReadId(const JsonValue& value, std::string_view where) {
  if (value.GetKind() != Kind::Number) Unfit(where, "Id", "not a number");
  const std::string& text = value.Text();
  const bool plainDigits = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
  const auto id = plainDigits ? Platform::ParseInteger(text) : std::nullopt;
  if (!id) Unfit(where, "Id", "'" + text + "' is not a whole number within the 64-bit range");
  return *id;
}

std::optional<char16_t> ReadSex(const JsonValue& value, std::string_view where) {
  if (value.IsNull()) return std::nullopt;
  if (value.GetKind() != Kind::String) Unfit(where, "Sex", "not a string or null");
  const std::u16string units = Platform::ToUtf16(value.Text());
  if (units.size() != 1) Unfit(where, "Sex", "not exactly one character");
  return units[0];
}

struct EventParts {
  Date EventDate;
  Text Note;
  TextList Continue;
};

// Reads Date, Note and Continue; `other` sees every other member name.
template <typename Other>
bool ReadEvent(const JsonValue& value, std::string_view where, EventParts& parts, Other other) {
  return ForEachMember(value, where, [&](const std::string& name, const JsonValue& member) {
    if (name == "Date") {
      parts.EventDate = ReadDate(member, where);
    } else if (name == "Note") {
      parts.Note = ReadText(member, where, name);
    } else if (name == "Continue") {
      parts.Continue = ReadList(member, where, name);
    } else {
      other(name, member);
    }
  });
}

template <typename Record>
std::optional<Record> EventFromJson(const JsonValue& value, std::string_view where) {
  EventParts parts;
  if (!ReadEvent(value, where, parts, [](const std::string&, const JsonValue&) {})) return std::nullopt;
  return Record(parts.EventDate, std::move(parts.Note), std::move(parts.Continue));
}

// Writes one object of the output form member by member.
class ObjectOut {
 public:
  ObjectOut(std::string& out, int depth) : Out_(out), Depth_(depth) { Out_ += '{'; }

  // Starts a member; its value is appended next.
  std::string& Member(std::string_view name) {
    if (Count_++ > 0) Out_ += ',';
    Indent(Out_, Depth_ + 1);
    Out_ += '"';
    Out_ += name;
    Out_ += "\": ";
    return Out_;
  }
  void Text(std::string_view name, const Text& text) {
    if (text) Platform::AppendJsonString(Member(name), *text);
  }
  void List(std::string_view name, const TextList& list) {
    if (!list) return;
    std::string& out = Member(name);
    out += '[';
    for (std::size_t i = 0; i < list->size(); ++i) {
      if (i > 0) out += ',';
      Indent(out, Depth_ + 2);
      Platform::AppendJsonString(out, (*list)[i]);
    }
    if (!list->empty()) Indent(out, Depth_ + 1);
    out += ']';
  }
  void DateMember(const Date& date) {
    std::string& out = Member("Date");
    if (date) {
      Platform::AppendJson(out, JsonValue::Date(*date), 0);
    } else {
      out += "null";
    }
  }
  int Depth() const { return Depth_ + 1; }
  void End() {
    if (Count_ > 0) Indent(Out_, Depth_);
    Out_ += '}';
  }

  static void Indent(std::string& out, int depth) {
    out += "\r\n";
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

 private:
  std::string& Out_;
  int Depth_;
  int Count_ = 0;
};

void AppendEvent(ObjectOut& object, const Date& date, const Text& note, const TextList& continuation) {
  object.DateMember(date);
  object.Text("Note", note);
  object.List("Continue", continuation);
}

}  // namespace

void AppendPersonJson(std::string& out, const Person& person, int depth) {
  ObjectOut object(out, depth);
  fmt::format_to(std::back_inserter(object.Member("Id")), "{}", person.Id());
  if (const auto& name = person.Name()) {
    ObjectOut inner(object.Member("Name"), object.Depth());
    inner.Text("ForwardSlashFull", name->ForwardSlashFull());
    inner.Text("Given", name->Given());
    inner.Text("Sur", name->Sur());
    inner.Text("Nick", name->Nick());
    inner.Text("Suffix", name->Suffix());
    inner.End();
  }
  std::string& sex = object.Member("Sex");
  if (person.Sex()) {
    Platform::AppendJsonString(sex, Platform::FromUtf16(std::u16string(1, *person.Sex())));
  } else {
    sex += "null";
  }
  object.Text("UId", person.UId());
  if (const auto& birth = person.Birth()) {
    ObjectOut inner(object.Member("Birth"), object.Depth());
    AppendEvent(inner, birth->Date(), birth->Note(), birth->Continue());
    inner.End();
  }
  object.Text("Title", person.Title());
  if (const auto& death = person.Death()) {
    ObjectOut inner(object.Member("Death"), object.Depth());
    std::string& is = inner.Member("Is");
    is += death->Is() ? (*death->Is() ? "true" : "false") : "null";
    AppendEvent(inner, death->Date(), death->Note(), death->Continue());
    inner.End();
  }
  if (const auto& change = person.Change()) {
    ObjectOut inner(object.Member("Change"), object.Depth());
    AppendEvent(inner, change->Date(), change->Note(), change->Continue());
    inner.End();
  }
  object.List("Lines", person.Lines());
  object.End();
}

JsonValue ToJson(const Name& name) {
  JsonValue object = JsonValue::Object();
  SetText(object, "ForwardSlashFull", name.ForwardSlashFull());
  SetText(object, "Given", name.Given());
  SetText(object, "Sur", name.Sur());
  SetText(object, "Nick", name.Nick());
  SetText(object, "Suffix", name.Suffix());
  return object;
}

JsonValue ToJson(const Birth& birth) { return EventJson(birth.Date(), birth.Note(), birth.Continue()); }

JsonValue ToJson(const Change& change) { return EventJson(change.Date(), change.Note(), change.Continue()); }

JsonValue ToJson(const Death& death) {
  JsonValue object = JsonValue::Object();
  object.Set("Is", death.Is() ? JsonValue::Boolean(*death.Is()) : JsonValue());
  object.Set("Date", DateValue(death.Date()));
  SetText(object, "Note", death.Note());
  SetList(object, "Continue", death.Continue());
  return object;
}

JsonValue ToJson(const Person& person) {
  JsonValue object = JsonValue::Object();
  object.Set("Id", JsonValue::Number(person.Id()));
  SetRecord(object, "Name", person.Name());
  object.Set("Sex",
             person.Sex() ? JsonValue::String(Platform::FromUtf16(std::u16string(1, *person.Sex()))) : JsonValue());
  SetText(object, "UId", person.UId());
  SetRecord(object, "Birth", person.Birth());
  SetText(object, "Title", person.Title());
  SetRecord(object, "Death", person.Death());
  SetRecord(object, "Change", person.Change());
  SetList(object, "Lines", person.Lines());
  return object;
}

template <typename Record>
std::string ToText(const Record& record) {
  return Platform::WriteJson(ToJson(record));
}

template <typename Record>
std::string ToText(const std::optional<Record>& record) {
  return record ? ToText(*record) : "null";
}

template std::string ToText(const Name&);
template std::string ToText(const Birth&);
template std::string ToText(const Change&);
template std::string ToText(const Death&);
template std::string ToText(const Person&);
template std::string ToText(const std::optional<Name>&);
template std::string ToText(const std::optional<Birth>&);
template std::string ToText(const std::optional<Change>&);
template std::string ToText(const std::optional<Death>&);
template std::string ToText(const std::optional<Person>&);

std::optional<Name> NameFromJson(const JsonValue& value, std::string_view where) {
  Text parts[5];
  static constexpr std::string_view kNames[5] = {"ForwardSlashFull", "Given", "Sur", "Nick", "Suffix"};
  const bool present = ForEachMember(value, where, [&](const std::string& name, const JsonValue& member) {
    for (int i = 0; i < 5; ++i) {
      if (name == kNames[i]) parts[i] = ReadText(member, where, name);
    }
  });
  if (!present) return std::nullopt;
  return Name(std::move(parts[0]), std::move(parts[1]), std::move(parts[2]), std::move(parts[3]), std::move(parts[4]));
}

std::optional<Birth> BirthFromJson(const JsonValue& value, std::string_view where) {
  return EventFromJson<Birth>(value, where);
}

std::optional<Change> ChangeFromJson(const JsonValue& value, std::string_view where) {
  return EventFromJson<Change>(value, where);
}

std::optional<Death> DeathFromJson(const JsonValue& value, std::string_view where) {
  EventParts parts;
  std::optional<bool> is;
  const bool present = ReadEvent(value, where, parts, [&](const std::string& name, const JsonValue& member) {
    if (name != "Is") return;
    if (member.IsNull()) {
      is.reset();
    } else if (member.GetKind() == Kind::Boolean) {
      is = member.AsBoolean();
    } else {
      Unfit(where, name, "not true, false or null");
    }
  });
  if (!present) return std::nullopt;
  return Death(is, parts.EventDate, std::move(parts.Note), std::move(parts.Continue));
}

std::optional<Person> PersonFromJson(const JsonValue& value, std::string_view where) {
  std::int64_t id = 0;
  std::optional<Name> name;
  std::optional<char16_t> sex;
  Text uId, title;
  std::optional<Birth> birth;
  std::optional<Death> death;
  std::optional<Change> change;
  TextList lines;
  const bool present = ForEachMember(value, where, [&](const std::string& member, const JsonValue& v) {
    if (member == "Id") {
      id = ReadId(v, where);
    } else if (member == "Name") {
      name = NameFromJson(v, fmt::format("{}.Name", where));
    } else if (member == "Sex") {
      sex = ReadSex(v, where);
    } else if (member == "UId") {
      uId = ReadText(v, where, member);
    } else if (member == "Birth") {
      birth = BirthFromJson(v, fmt::format("{}.Birth", where));
    } else if (member == "Title") {
      title = ReadText(v, where, member);
    } else if (member == "Death") {
      death = DeathFromJson(v, fmt::format("{}.Death", where));
    } else if (member == "Change") {
      change = ChangeFromJson(v, fmt::format("{}.Change", where));
    } else if (member == "Lines") {
      lines = ReadList(v, where, member);
    }
  });
  if (!present) return std::nullopt;
  return Person(id, std::move(name), sex, std::move(uId), std::move(birth), std::move(title), std::move(death),
                std::move(change), std::move(lines));
}

std::optional<Person> ReadPerson(std::string_view json) { return PersonFromJson(Platform::ReadJson(json)); }

}  // namespace Vorlinde::Models
