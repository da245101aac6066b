/*
 * Turns the person records into JSON along two paths that have to give the same form. The ToJson
 * overloads build a tree of JsonValue, which ToText hands to the shared writer; AppendPersonJson
 * writes straight into the caller's string through ObjectOut, which places the commas, line ends
 * and indentation itself. A change to a member's name, its order or the rule for leaving it out
 * therefore belongs in both paths, and in the reader that takes the form back.
 */
#include "genealogy/PersonJson.hpp"

#include <fmt/format.h>

#include "platform/JsonWriter.hpp"
#include "platform/Unicode.hpp"

namespace Vorlinde::Models {

namespace {

using Platform::JsonValue;

// A text that is present but empty still gets its member, as ""; only an absent one leaves none.
void SetText(JsonValue& object, const char* name, const Text& text) {
  if (text) object.Set(name, JsonValue::String(std::string(*text)));
}

// An empty list is written as [], which keeps it distinct from an absent one, whose member is
// missing.
void SetList(JsonValue& object, const char* name, const TextList& list) {
  if (!list) return;
  JsonValue array = JsonValue::Array();
  for (const std::string_view text : *list) array.Append(JsonValue::String(std::string(text)));
  object.Set(name, std::move(array));
}

JsonValue DateValue(const Date& date) { return date ? JsonValue::Date(*date) : JsonValue(); }

template <typename Record>
void SetRecord(JsonValue& object, const char* name, const std::optional<Record>& record) {
  if (record) object.Set(name, ToJson(*record));
}

// Serves Birth and Change alike; Death builds its own object because Is has to stand before Date.
JsonValue EventJson(const Date& date, const Text& note, const TextList& continuation) {
  JsonValue object = JsonValue::Object();
  object.Set("Date", DateValue(date));
  SetText(object, "Note", note);
  SetList(object, "Continue", continuation);
  return object;
}

// Writes one object of the output form member by member.
class ObjectOut {
 public:
  // The opening brace goes out at once and no destructor closes it, so End has to be called once,
  // after the last member. The string is borrowed and shared with nested objects: an inner one
  // must be ended before the outer one starts its next member.
  ObjectOut(std::string& out, int depth) : Out_(out), Depth_(depth) { Out_ += '{'; }

  // Starts a member; its value is appended next.
  std::string& Member(std::string_view name) {
    if (Count_++ > 0) Out_ += ',';
    Indent(Out_, Depth_ + 1);
    Out_ += '"';
    // The name goes out unescaped, so it must hold no quote, backslash or control character.
    Out_ += name;
    Out_ += "\": ";
    return Out_;
  }
  void Text(std::string_view name, const Text& text) {
    if (text) Platform::AppendJsonString(Member(name), std::string_view(*text));
  }
  void List(std::string_view name, const TextList& list) {
    if (!list) return;
    std::string& out = Member(name);
    out += '[';
    bool first = true;
    for (const std::string_view text : *list) {
      if (!first) out += ',';
      first = false;
      // Elements stand one level below their member: for an object at depth 0 the member is
      // indented by 2 spaces, an element by 4 and the closing bracket by 2 again.
      Indent(out, Depth_ + 2);
      Platform::AppendJsonString(out, text);
    }
    if (!first) Indent(out, Depth_ + 1);
    out += ']';
  }
  void DateMember(const Date& date) {
    std::string& out = Member("Date");
    if (date) {
      AppendDate(out, *date);
    } else {
      out += "null";
    }
  }
  int Depth() const { return Depth_ + 1; }
  void End() {
    // With no member written the braces stay together as {}, as for a Name whose five texts are
    // all absent.
    if (Count_ > 0) Indent(Out_, Depth_);
    Out_ += '}';
  }

  static void Indent(std::string& out, int depth) {
    out += "\r\n";
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  // As the shared writer gives a date value; its text needs no escape.
  static void AppendDate(std::string& out, const std::chrono::year_month_day& date) {
    const int year = static_cast<int>(date.year());
    // These are the years that four digits can hold and that PersonJsonReader accepts; others are
    // left to the shared writer.
    if (year >= 1 && year <= 9999) {
      fmt::format_to(std::back_inserter(out), "\"{:04}-{:02}-{:02}\"", year, static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
    } else {
      Platform::AppendJson(out, JsonValue::Date(date), 0);
    }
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

// Starts with the brace right where `out` ends, so a comma, member name or indentation before it
// is the caller's task. With depth 1 the members are indented by 4 spaces and the closing brace by
// 2.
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
  // Member returns `out` itself, so exactly one value must be appended before the next member
  // starts; hence the null when there is no sex.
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

// Overload resolution prefers this form for an optional, as the more specialised of the two.
template <typename Record>
std::string ToText(const std::optional<Record>& record) {
  return record ? ToText(*record) : "null";
}

// The header only declares the templates, so each record type used elsewhere needs its two
// instantiations here; without them the program does not link.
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

}  // namespace Vorlinde::Models
