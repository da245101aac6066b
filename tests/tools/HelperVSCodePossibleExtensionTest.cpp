#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Error.hpp"
#include "platform/TextFile.hpp"
#include "support/CapturedLog.hpp"
#include "support/ProgramRun.hpp"
#include "tools/HelperVSCodePossibleExtension.hpp"

namespace Vorlinde::Helpers::HelperVSCodePossibleExtension {
namespace {

namespace fs = std::filesystem;
using Testing::CapturedLog;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

using Lines = std::vector<std::string>;

// Source text with LF line breaks and one after the last line, as editors save it.
std::string Lf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct Outcome {
  std::string Text;
  Lines Log;  // without the first line, the run's ticks
};

Outcome SortOne(const std::string& text, const std::string& name = "A.cs") {
  TempDir temp;
  WriteFile(temp / name, text);
  CapturedLog log;
  Sort(log.Logger(), {temp.Path().string()});
  Lines lines = log.Lines();
  EXPECT_FALSE(lines.empty());
  if (!lines.empty()) lines.erase(lines.begin());
  return {ReadFile(temp / name), lines};
}

// One method body that calls the others, listed in the order the calls come.
Lines Caller(const Lines& calls) {
  Lines lines{"    public void Run()", "    {"};
  for (const std::string& call : calls) lines.push_back("        " + call);
  lines.insert(lines.end(), {"    }", ""});
  return lines;
}

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::string kRunReport = "info: <A.cs> Run with 0 parameter(s) <public void>";

struct SortCase {
  const char* Form;
  Lines Input;
  Lines Expected;  // joined with CR LF, no line break after the last
  Lines Log;       // after the ticks line, each pass's lines
};

TEST(MethodSorterTest, FormsTheHeuristicsKnow) {
  const Lines first{"    private void First()", "    {", "        var s = \"{ not a brace\";", "    }", ""};
  const Lines second{"    private void Second()", "    {", "    }"};
  const Lines twice{"    private int Twice(int x) =>", "        x * 2;", ""};
  const Lines oneLine{"    private int Half(int x) => x / 2;", ""};
  const SortCase cases[] = {
      {"brace bodies, called in the other order",
       Concat({{"class C", "{"}, Caller({"Second();", "First();"}), first, second, {"}"}}),
       Concat({{"class C", "{"}, Caller({"Second();", "First();"}), second, first, {"}"}}), Lines(10, kRunReport)},
      {"expression bodies on the next line and on the declaration line",
       Concat({{"class C", "{"}, Caller({"var h = Half(4);", "var t = Twice(2);"}), twice, oneLine, {"}"}}),
       Concat({{"class C", "{"}, Caller({"var h = Half(4);", "var t = Twice(2);"}), oneLine, twice, {"}"}}),
       Lines(10, kRunReport)},
      {"declarations ending in \";\" one after the other",
       Concat({{"abstract class C", "{"},
               Caller({"Second();", "First();"}),
               {"    public abstract void First();", "    public abstract void Second();", "", "}"}}),
       Concat({{"abstract class C", "{"},
               Caller({"Second();", "First();"}),
               {"    public abstract void Second();", "", "    public abstract void First();", "}"}}),
       Lines(10, kRunReport)},
      {"attributes and documentation lines move with their method",
       Concat({{"class C", "{"},
               Caller({"Second();", "First();"}),
               {"    /// <summary>The first.</summary>", "    [Pure]", "    private void First()", "    {", "    }", "",
                "    [Obsolete]", "    private void Second()", "    {", "    }", "}"}}),
       Concat(
           {{"class C", "{"},
            Caller({"Second();", "First();"}),
            {"    [Obsolete]", "    private void Second()", "    {", "    }", "    /// <summary>The first.</summary>",
             "    [Pure]", "    private void First()", "    {", "    }", "", "}"}}),
       Lines(10, kRunReport)},
      {"a call with too few arguments or through member access is no use",
       Concat({{"class C", "{"},
               Caller({"Three(1, 2);", "this.Zero();", "Three(1, 2, 3);"}),
               {"    private void Zero()", "    {", "    }", "", "    protected void Three(int a, int b, int c)",
                "    {", "    }", "}"}}),
       Concat({{"class C", "{"},
               Caller({"Three(1, 2);", "this.Zero();", "Three(1, 2, 3);"}),
               {"    private void Zero()", "    {", "    }", "", "    protected void Three(int a, int b, int c)",
                "    {", "    }", "}"}}),
       [] {
         Lines log;
         for (int pass = 0; pass < 10; ++pass) {
           log.push_back(kRunReport);
           log.push_back("warn: <A.cs> Zero with 0 parameter(s) <private void>");
         }
         return log;
       }()},
  };
  for (const SortCase& c : cases) {
    const Outcome outcome = SortOne(Lf(c.Input));
    EXPECT_EQ(outcome.Text, Platform::JoinLines(c.Expected)) << c.Form;
    EXPECT_THAT(outcome.Log, ElementsAreArray(c.Log)) << c.Form;
  }
}

TEST(MethodSorterTest, FilesWithoutAMethodThatIsCalledStayAsTheyAre) {
  const struct {
    const char* Form;
    Lines Input;
    Lines Log;
  } cases[] = {
      {"single-letter and digit names are never found",
       Concat({{"class C", "{"},
               Caller({"Go2();", "A();"}),
               {"    private void A()", "    {", "    }", "", "    private void Go2()", "    {", "    }", "}"}}),
       {kRunReport}},
      {"unused methods: private warns, public informs, obsolete is quiet",
       {"class C", "{", "    private void Hidden()", "    {", "    }", "", "    [Obsolete(\"gone\")]",
        "    private void Old()", "    {", "    }", "", "    internal static int Shown(int a, string b)", "    {",
        "        return 0;", "    }", "}"},
       {"warn: <A.cs> Hidden with 0 parameter(s) <private void>",
        "info: <A.cs> Shown with 2 parameter(s) <internal static int>"}},
  };
  for (const auto& c : cases) {
    const std::string input = Lf(c.Input);
    const Outcome outcome = SortOne(input);
    EXPECT_EQ(outcome.Text, input) << c.Form;
    EXPECT_THAT(outcome.Log, ElementsAreArray(c.Log)) << c.Form;
  }
}

TEST(MethodSorterTest, AFileEndingInALineBreakIsRewrittenOnceEvenInOrder) {
  TempDir temp;
  const Lines lines =
      Concat({{"class C", "{"}, Caller({"First();"}), {"    private void First()", "    {", "    }", "}"}});
  WriteFile(temp / "A.cs", "\xEF\xBB\xBF" + Lf(lines));
  WriteFile(temp / "B.CS", Platform::JoinLines(lines));
  CapturedLog log;
  Sort(log.Logger(), {temp.Path().string()});
  EXPECT_EQ(ReadFile(temp / "A.cs"), Platform::JoinLines(lines));
  EXPECT_EQ(ReadFile(temp / "B.CS"), Platform::JoinLines(lines));
  // One rewrite makes ten passes, each reporting the uncalled Run of both files.
  EXPECT_EQ(log.Lines().size(), 1u + 10u * 2u);
}

// Forms the line heuristics misread, and forms they read right that still must not move. Each
// file keeps every byte, and the warning names it and why.
TEST(MethodSorterTest, AFileTheSortWouldCorruptKeepsEveryByte) {
  const Lines calls = Caller({"Second();", "First();"});
  const Lines second{"    private void Second()", "    {", "    }"};
  const struct {
    const char* Form;
    Lines Input;
    const char* Why;
  } cases[] = {
      {"a brace on the declaration line",
       Concat({{"class C", "{"},
               calls,
               {"    private void First() {", "        A();", "        B();", "    }", ""},
               second,
               {"}"}}),
       "First from line 9 to 10: it does not end by line 10"},
      {"methods of two types",
       Concat({{"class C", "{"},
               calls,
               {"    private void First()", "    {", "    }", "}", "", "class D", "{"},
               second,
               {"}"}}),
       "it lies in another type or block than the first method moved"},
      {"a method of a nested type",
       Concat({{"class C", "{"},
               calls,
               {"    private void First()", "    {", "    }", "", "    class D", "    {"},
               second,
               {"    }", "}"}}),
       "it lies in another type or block than the first method moved"},
      {"a closing brace in a verbatim string",
       Concat({{"class C", "{"},
               calls,
               {"    private void First()", "    {", "        var s = @\"C:\\\" + \"}\";", "        if (s != null)",
                "        {", "            s = null;", "        }", "    }", ""},
               second,
               {"}"}}),
       "First from line 9 to 11: it does not end by line 11"},
      {"a brace in a comment",
       Concat({{"class C", "{"},
               calls,
               {"    private void First()", "    {", "        // } ends nothing", "        A();", "    }", ""},
               second,
               {"}"}}),
       "First from line 9 to 11: it does not end by line 11"},
      {"a method in one branch of an #if",
       Concat({{"class C", "{"},
               calls,
               {"#if DEBUG", "    private void First()", "    {", "    }", "#endif", ""},
               second,
               {"}"}}),
       "it lies in another #if branch than the first method moved"},
      {"an attribute left above the extent",
       Concat(
           {{"class C", "{"},
            calls,
            {"    [Conditional(\"A\"),", "     Conditional(\"B\")]", "    private void First()", "    {", "    }", ""},
            second,
            {"}"}}),
       "it does not begin where a member may begin"},
      {"an expression body followed by another member at once",
       Concat({{"class C", "{"}, calls, {"    private int First() => 1;", "    private int x;", ""}, second, {"}"}}),
       "it takes in line 10, which follows its end"},
      {"an unclosed comment",
       Concat({{"class C", "{"},
               calls,
               {"    private void First()", "    {", "    }", "", "    /* to do"},
               second,
               {"}"}}),
       "it does not read as C#: a comment or string is not closed at the end of the file"},
  };
  for (const auto& c : cases) {
    const std::string input = Lf(c.Input);
    const Outcome outcome = SortOne(input);
    EXPECT_EQ(outcome.Text, input) << c.Form;
    ASSERT_FALSE(outcome.Log.empty()) << c.Form;
    EXPECT_THAT(outcome.Log.back(), HasSubstr("A.cs> stays as it is: ")) << c.Form;
    EXPECT_THAT(outcome.Log.back(), HasSubstr(c.Why)) << c.Form << ": " << outcome.Log.back();
    EXPECT_TRUE(outcome.Log.back().starts_with("warn: <")) << c.Form;
  }
}

TEST(MethodSorterTest, StringsCommentsAndRecordsThatReadRightMove) {
  const Lines input =
      Concat({{"class C", "{"},
              Caller({"var p = new Point(1, 2);", "Second();", "First();"}),
              {"    private void First()", "    {", "        var s = $\"{{{Second()}}} /* {'}'}\";",
               "        /* } { */", "    }", "", "    private void Second()", "    {", "        var t = @\"a \"\" b\";",
               "    }", "", "    public record Point(int X, int Y);", "", "}"}});
  const Lines expected =
      Concat({{"class C", "{"},
              Caller({"var p = new Point(1, 2);", "Second();", "First();"}),
              {"    public record Point(int X, int Y);", "", "    private void Second()", "    {",
               "        var t = @\"a \"\" b\";", "    }", "", "    private void First()", "    {",
               "        var s = $\"{{{Second()}}} /* {'}'}\";", "        /* } { */", "    }", "", "}"}});
  EXPECT_EQ(SortOne(Lf(input)).Text, Platform::JoinLines(expected));
}

// Each method first called from the other's body: the order goes round, and the file settles
// on one of the two orders, which a second run keeps.
TEST(MethodSorterTest, AnOrderThatGoesRoundSettles) {
  TempDir temp;
  const Lines ping{"    private void Ping(int n)", "    {", "        Pong(n, 1);", "    }", ""};
  const Lines pong{"    private void Pong(int n, int m)", "    {", "        Ping(n);", "    }", ""};
  WriteFile(temp / "A.cs", Lf(Concat({{"class C", "{"}, pong, ping, {"}"}})));
  CapturedLog log;
  Sort(log.Logger(), {temp.Path().string()});
  const std::string settled = Platform::JoinLines(Concat({{"class C", "{"}, ping, pong, {"}"}}));
  EXPECT_EQ(ReadFile(temp / "A.cs"), settled);
  const auto written = fs::last_write_time(temp / "A.cs");
  Sort(log.Logger(), {temp.Path().string()});
  EXPECT_EQ(ReadFile(temp / "A.cs"), settled);
  EXPECT_EQ(fs::last_write_time(temp / "A.cs"), written);
}

TEST(MethodSorterTest, ACalledMethodEndingOnTheLastLineEndsTheTask) {
  TempDir temp;
  WriteFile(temp / "A.cs", Lf({"class C {", "    public void Run()", "    {", "        Go();", "    }",
                               "    private void Go()", "    {", "    }"}));
  const std::string before = ReadFile(temp / "A.cs");
  CapturedLog log;
  try {
    Sort(log.Logger(), {temp.Path().string()});
    ADD_FAILURE() << "no error";
  } catch (const Platform::Error& error) {
    EXPECT_EQ(error.Kind(), Platform::ErrorKind::Plain);
  }
  EXPECT_EQ(ReadFile(temp / "A.cs"), before);
}

TEST(MethodSorterTest, ParameterCountsNamesAndBlockCounts) {
  const struct {
    const char* Line;
    int Count;
  } parameters[] = {
      {"private void Go()", 0},
      {"private void Go(int a)", 1},
      {"private void Go(int a, string b, bool c)", 3},
      {"private void Go(Dictionary<string, int> map, int b)", 2},
      {"private void Go(Dictionary<string,int> map)", 1},
  };
  for (const auto& c : parameters) EXPECT_EQ(GetParameterCount(c.Line, " Go("), c.Count) << c.Line;

  EXPECT_EQ(GetName("private static List<int> Make2(int a)"), "Make2");
  EXPECT_EQ(GetName("private void go()"), std::nullopt);

  const struct {
    const char* Line;
    bool IsLinq;
    int Change;
  } blocks[] = {
      {"{", false, 1},           {"}", false, -1},
      {"a(); b();", true, -2},   {"x = \"{\";", false, 0},
      {"c = '{';", false, 0},    {"if (a) { b(); }", false, 0},
      {"\"}\" + x;", false, -1}, {"s = \"a\\\"}\";", false, 0},
      {"{ a; }", true, -1},
  };
  for (const auto& c : blocks) EXPECT_EQ(GetLineBlockCount(c.Line, c.IsLinq), c.Change) << c.Line;

  const Lines lines{"", "  /// <summary>", "  [A]", "  /// x", "  private void Go()"};
  EXPECT_EQ(GetStartLine(lines, 4), 1);
  EXPECT_EQ(GetStartLine(lines, 1), 1);
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperVSCodePossibleExtension
