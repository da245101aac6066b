// What a card's lines say about it, the columns of the boards, and "columnsToCards.json".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "notes/ColumnsToCards.hpp"
#include "notes/NoteFixtures.hpp"
#include "notes/NoteReader.hpp"
#include "platform/Error.hpp"
#include "platform/JsonReader.hpp"
#include "platform/OrdinalText.hpp"
#include "support/ProgramRun.hpp"
#include "support/ScopedTimeZone.hpp"

namespace Vorlinde::Helpers::HelperMarkdown {
namespace {

namespace fs = std::filesystem;
using Platform::Error;
using Platform::ErrorKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

// Checks three stages that build on each other: what GetMarkdownExtra reads from one note's lines,
// how GetColumnsToCards spreads notes over board columns, and the JSON that SaveColumnToCards
// writes from them. The first stage works on notes held in memory, whose line numbers have to be
// computed from the same lines because front matter is recognised by them. The later stages use
// real files below a temporary folder, with file times replaced by fixed ones so that the results
// can be compared as text.
MarkdownFileAndLines NoteOf(std::vector<std::string> lines) {
  MarkdownFileAndLines note = Testing::MemoryNote("/notes/card.md", "card", std::move(lines));
  note.MarkdownFile.LineNumber = GetLineNumber(note.Lines);
  return note;
}

TEST(GetMarkdownExtraTest, ReadsEffortAssigneesAndRequestedWhereverTheyStand) {
  const MarkdownExtra extra = GetMarkdownExtra(
      NoteOf({"---", "effort: 3", "assigned: a, b,,c", "effort: ", "Effort: 4", "requested: 2024-01-31", "---",
              "# Card", "## Notes", "effort: \"5\"", "assigned: x", "assigned:  , \"y\"", "requested: ", "a"}));
  // The later effort replaces the 3 from the front matter, and its quotes are dropped.
  EXPECT_EQ(extra.Effort, "5");
  // Assignees add up over the lines. The piece between the two commas of "b,,c" is empty and is
  // dropped, but the piece before the comma in "assigned:  , \"y\"" holds a blank, so it is kept
  // and trimmed to an empty name.
  EXPECT_THAT(extra.Assignees, ElementsAre("a", "b", "c", "x", "", "y"));
  // The later "requested: " has no value and does not erase the date found earlier.
  EXPECT_EQ(extra.RequestedDateTime, "2024-01-31");
}

TEST(GetMarkdownExtraTest, ANoteWithoutFrontMatterSaysNothing) {
  const MarkdownExtra extra = GetMarkdownExtra(NoteOf({"# Card", "effort: 3", "## Notes", "text"}));
  // Both the effort line and the section would count in a note with front matter; without it,
  // nothing is read.
  EXPECT_EQ(extra.Effort, std::nullopt);
  EXPECT_THAT(extra.H2NoCheckboxesCollection, IsEmpty());
}

TEST(GetMarkdownExtraTest, ColourHeadingsAreNoSections) {
  const MarkdownExtra extra =
      GetMarkdownExtra(NoteOf({"---", "---", "## #ff0000 Title", "- [ ] hidden", "## ~~#00aa11~~ Done",
                               "## #zz99zz Later", "## Title #123456 more", "## #ff0000Title", "text"}));
  // A colour is a # with six characters standing apart as a word. The characters are not checked
  // as hex digits, since #zz99zz passes; strike-through marks are dropped, and the words around
  // the colour are joined into "Title more".
  EXPECT_THAT(extra.H2HexColorCollection,
              ElementsAre(Models::H2HexColor{"Title", "#ff0000"}, Models::H2HexColor{"Done", "#00aa11"},
                          Models::H2HexColor{"Later", "#zz99zz"}, Models::H2HexColor{"Title more", "#123456"}));
  // Without a blank after the colour the heading is an ordinary section title, so its text is
  // collected.
  EXPECT_THAT(extra.H2NoCheckboxesCollection, ElementsAre(Models::H2NoCheckboxes{"#ff0000Title", {"text"}}));
  // The checkbox under the first colour heading is not counted anywhere, as such a heading opens
  // no section.
  EXPECT_THAT(extra.H2WithCheckboxesCollection, IsEmpty());
}

TEST(GetMarkdownExtraTest, SectionsEndAtTheNextHeadingLikeLine) {
  const MarkdownExtra extra = GetMarkdownExtra(
      NoteOf({"---",          "---",                                                                        //
              "## Tasks",     "- [ ] a", "- [x] b",  "- [X] c", "",        "text", "### Sub", "- [ ] d",    //
              "## Odd items", "* [ ] a", " - [ ] b", "- [ ]",   "- [y] c",                                  //
              "## Notes ",    "one",     "#",        "##",      "#x",      "#é",   "two",     "#tag word",  //
              "## Empty",     "",        "",         "# Next",                                              //
              "## Last"}));
  // The values are completed, title, not completed and total. Under Tasks both "x" and "X" count
  // as done, which gives 2 done, 1 open and 3 in all; "### Sub" ends the section, so "d" is not
  // counted.
  EXPECT_THAT(extra.H2WithCheckboxesCollection,
              ElementsAre(Models::H2WithCheckboxes{2, "Tasks", 1, 3}, Models::H2WithCheckboxes{0, "Odd items", 1, 1}));
  // The title keeps its trailing blank. "#", "##" and "#x" stay as text, while "#tag word" ends
  // the section. Empty and Last have no text lines and therefore give no entry at all.
  EXPECT_THAT(extra.H2NoCheckboxesCollection,
              ElementsAre(Models::H2NoCheckboxes{"Notes ", {"one", "#", "##", "#x", "#é", "two"}}));
}

// A tree of notes below a fresh folder: relative paths to contents.
using Tree = std::map<std::string, std::string>;

// Holds one test's files and the input that points at them. The constructor writes the tree and
// creates the destination folder; Collection then reads the notes, and Columns condenses the
// resulting board into one line of text.
struct Notes {
  TempDir Root;
  Input Input_;

  explicit Notes(const Tree& tree) {
    for (const auto& [path, content] : tree) WriteFile(Root / path, content);
    fs::create_directories(Root / "out");
    // Source and start are both the root, and the destination is the out folder below it.
    Input_ = {FullPath(Root.Path()), FullPath(Root.Path()), FullPath(Root / "out")};
  }

  // Read with force, every note given the same file times, so that the file can be compared.
  NoteCollection Collection() const {
    // The entries are read through const references, so each note is copied, given its times and
    // added under its old key to a second collection, in the same order.
    NoteCollection read = GetRelativeToCollection(Testing::NoteSettings(), Input_, true);
    NoteCollection timed;
    for (const NoteCollection::Entry& entry : read) {
      MarkdownFileAndLines note = entry.Note;
      // The 120 milliseconds appear in the JSON as ".12", whereas the write time has no fraction
      // and is printed without one, so both forms are covered.
      note.MarkdownFile.CreationDateTime = Testing::UtcTime("2023-10-16 09:30:12", 120'000'000);
      note.MarkdownFile.LastWriteDateTime = Testing::UtcTime("2023-10-16 09:30:12");
      timed.Add(entry.Key, std::move(note));
    }
    return timed;
  }

  // "Todo: a.md, b.md | Done: c.md": each column with its cards' paths below the root.
  std::string Columns() const {
    // Errors from GetColumnsToCards pass through unchanged, which the test of failing boards
    // relies on.
    std::string summary;
    const ColumnMap columns = GetColumnsToCards(Input_, Collection());
    for (const ColumnMap::Column& column : columns.Columns()) {
      if (!summary.empty()) summary += " | ";
      summary += column.Name + ":";
      for (const Models::Card& card : column.Cards) {
        // Comparing addresses finds the first card of the column, which follows the colon after a
        // blank; the later ones are set off by commas.
        summary += (&card == &column.Cards.front() ? " " : ", ") +
                   fs::path(card.File).lexically_relative(Root.Path()).string();
      }
    }
    return summary;
  }
};

// Ends right after the front matter, so a test appends the headings and links of its board
// directly.
constexpr const char* kBoard = "---\ntype: \"Kanban\"\n---\n";
// The empty front matter matters: it is what lets an unlinked note appear under "Not Linked".
constexpr const char* kCard = "---\n---\n# card\n";

// A board is a note named index.md, in lower case, whose type is Kanban with a capital K, quoted
// or not. The Index.md and "kanban" cases differ from a working board in just that one letter.
TEST(GetColumnsToCardsTest, ColumnsOfSmallBoards) {
  // Once there is a board, notes with front matter that no column has taken go under "Not Linked",
  // the board itself included. In the two-column case further.md and index.md land there, plain.md
  // is left out for want of front matter, and b.md needs none because it is linked.
  const struct {
    const char* name;
    // Link targets are resolved from the board's own folder, not from the root: in board/index.md,
    // "./tasks/../tasks/a.md" leads to board/tasks/a.md and "../b.md" to the b.md at the root.
    Tree tree;
    const char* columns;
  } cases[] = {
      {"no board, no Not Linked", {{"a.md", kCard}}, ""},
      {"Index.md is no board", {{"Index.md", std::string(kBoard) + "## Todo\n- [a](a.md)\n"}, {"a.md", kCard}}, ""},
      {"type kanban is no board",
       {{"index.md", "---\ntype: kanban\n---\n## Todo\n- [a](a.md)\n"}, {"a.md", kCard}},
       ""},
      {"a board with two columns beside further notes",
       {{"index.md", std::string(kBoard) + "## Backlog\n- [a](a.md)\n## Done\n- [b](b.md)\n- [c](c.md)\n"},
        {"a.md", kCard},
        {"b.md", "# b\n"},
        {"c.md", kCard},
        {"further.md", kCard},
        {"plain.md", "# plain\n"}},
       "Backlog: a.md | Done: b.md, c.md | Not Linked: further.md, index.md"},
      {"short and blank-edged column names",
       {{"index.md", std::string(kBoard) + "## Todo\n- [a](a.md)\n## A\n- [b](b.md)\n## Done  \n- [c](c.md)\n"
                                           "##  Done\n- [d](d.md)\n## Empty\n"},
        {"a.md", kCard},
        {"b.md", kCard},
        {"c.md", kCard},
        {"d.md", kCard}},
       "Todo: a.md | A: b.md | Done: c.md |  Done: d.md | Not Linked: index.md"},
      {"lines that are no card lines",
       {{"index.md", std::string(kBoard) + "- [a](a.md)\n## Todo\n- [a](a.md) [b](b.md)\n- [a](a.md) \n- [a](\n"
                                           "[b](b.md)\n"},
        {"a.md", kCard},
        {"b.md", kCard}},
       "Todo: b.md | Not Linked: a.md, index.md"},
      {"targets resolve like keys",
       {{"board/index.md", "---\ntype: Kanban\n---\n## Todo\n- [a](./tasks/../tasks/a.md)\n- [b](../b.md)\n"},
        {"board/tasks/a.md", "# a\n"},
        {"b.md", "# b\n"}},
       "Todo: board/tasks/a.md, b.md | Not Linked: board/index.md"},
      {"a board without front matter is not unlinked",
       {{"index.md", "# Board\ntype: Kanban\n## Todo\n- [a](a.md)\n"}, {"a.md", kCard}},
       "Todo: a.md"},
      {"several boards share Not Linked",
       {{"index.md", std::string(kBoard) + "## Todo\n- [a](a.md)\n"},
        {"sub/index.md", std::string(kBoard) + "## Later\n- [b](../b.md)\n"},
        {"a.md", kCard},
        {"b.md", kCard},
        {"c.md", kCard}},
       "Todo: a.md | Later: b.md | Not Linked: c.md, index.md, sub/index.md"},
  };
  // Column names lose trailing blanks but keep leading ones, so "## Done  " and "##  Done" are two
  // columns, and a heading without cards gives none.
  for (const auto& c : cases) {
    // A fresh folder for each case keeps the notes of one from showing up as unlinked in the next.
    const Notes notes(c.tree);
    EXPECT_EQ(notes.Columns(), c.columns) << c.name;
  }
}

// A note can be taken by one link only, so a second link to it fails just like a link to something
// that is no note. Targets are compared as written: %20 is not turned into a blank, and A.md does
// not find a.md.
TEST(GetColumnsToCardsTest, LinksThatNameNoFreeNoteAndRepeatedColumnsFail) {
  const struct {
    const char* name;
    Tree tree;
    ErrorKind kind;
    // Empty where the error's text is not compared, only its kind.
    const char* message;
  } cases[] = {
      {"a note linked twice in one column",
       {{"index.md", std::string(kBoard) + "## Todo\n- [a](a.md)\n- [a](a.md)\n"}, {"a.md", kCard}},
       ErrorKind::NotSupported,
       ""},
      {"a note linked in two columns",
       {{"index.md", std::string(kBoard) + "## Todo\n- [a](a.md)\n## Done\n- [a](a.md)\n"}, {"a.md", kCard}},
       ErrorKind::NotSupported,
       ""},
      {"an image",
       {{"index.md", std::string(kBoard) + "## Todo\n- [i](i.png)\n"}, {"i.png", "png"}},
       ErrorKind::NotSupported,
       ""},
      {"a blank as %20",
       {{"index.md", std::string(kBoard) + "## Todo\n- [a](a%20b.md)\n"}, {"a b.md", kCard}},
       ErrorKind::NotSupported,
       ""},
      {"another letter case",
       {{"index.md", std::string(kBoard) + "## Todo\n- [a](A.md)\n"}, {"a.md", kCard}},
       ErrorKind::NotSupported,
       ""},
      {"a column named twice",
       {{"index.md", std::string(kBoard) + "## Todo\n- [a](a.md)\n## Todo \n- [b](b.md)\n"},
        {"a.md", kCard},
        {"b.md", kCard}},
       ErrorKind::DuplicateKey,
       "An item with the same key has already been added. Key: Todo"},
      {"a column Not Linked beside unlinked notes",
       {{"index.md", std::string(kBoard) + "## Not Linked\n- [a](a.md)\n"}, {"a.md", kCard}},
       ErrorKind::DuplicateKey,
       "An item with the same key has already been added. Key: Not Linked"},
  };
  for (const auto& c : cases) {
    const Notes notes(c.tree);
    try {
      notes.Columns();
      // Reached only if nothing was thrown; without it a board that is wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << c.name;
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), c.kind) << c.name;
      if (*c.message != '\0') {
        EXPECT_EQ(error.Message(), c.message) << c.name;
      }
    }
  }
}

// The expected text is written here with bare line feeds, while the saved file ends its lines with
// a carriage return and a line feed.
std::string CrLf(std::string_view text) { return Platform::ReplaceAll(text, "\n", "\r\n"); }

// One card of each kind: a full one, one without front matter, one with a plain section, and
// the board itself and a further note under "Not Linked"; a note without front matter is in
// no column.
constexpr const char* kExpectedFile = R"json({
  "Backlog": [
    {
      "Assignees": [
        "ann",
        "bob"
      ],
      "CreationDateTime": "2023-10-16T09:30:12.12\u002B00:00",
      "Directory": "<root>/tasks",
      "Effort": "5",
      "Extension": ".md",
      "File": "<root>/tasks/a.md",
      "FileName": "a.md",
      "FileNameWithoutExtension": "a",
      "H1": "Caf\u00E9 \u0026 co",
      "H2HexColorCollection": [
        {
          "H2": "Red",
          "HexColor": "#ff0000"
        }
      ],
      "H2NoCheckboxesCollection": [],
      "H2WithCheckboxesCollection": [
        {
          "Completed": 1,
          "H2": "Tasks",
          "NotCompleted": 1,
          "Total": 2
        }
      ],
      "LastWriteDateTime": "2023-10-16T09:30:12\u002B00:00",
      "LineNumber": {
        "Created": null,
        "H1": 6,
        "FrontMatterYamlEnd": 5,
        "Status": 4,
        "Type": null,
        "Updated": null
      },
      "RequestedDateTime": "2024-01-31",
      "Type": "note"
    }
  ],
  "Done \u002B Gone": [
    {
      "Assignees": [],
      "CreationDateTime": "2023-10-16T09:30:12.12\u002B00:00",
      "Directory": "<root>/tasks",
      "Extension": ".md",
      "File": "<root>/tasks/b.md",
      "FileName": "b.md",
      "FileNameWithoutExtension": "b",
      "H1": "b",
      "H2HexColorCollection": [],
      "H2NoCheckboxesCollection": [],
      "H2WithCheckboxesCollection": [],
      "LastWriteDateTime": "2023-10-16T09:30:12\u002B00:00",
      "LineNumber": {
        "Created": null,
        "H1": null,
        "FrontMatterYamlEnd": null,
        "Status": null,
        "Type": null,
        "Updated": null
      },
      "Type": "note"
    },
    {
      "Assignees": [],
      "CreationDateTime": "2023-10-16T09:30:12.12\u002B00:00",
      "Directory": "<root>/tasks",
      "Extension": ".md",
      "File": "<root>/tasks/c.md",
      "FileName": "c.md",
      "FileNameWithoutExtension": "c",
      "H1": "c",
      "H2HexColorCollection": [],
      "H2NoCheckboxesCollection": [
        {
          "H2": "Notes",
          "Lines": [
            "first",
            "second"
          ]
        }
      ],
      "H2WithCheckboxesCollection": [],
      "LastWriteDateTime": "2023-10-16T09:30:12\u002B00:00",
      "LineNumber": {
        "Created": null,
        "H1": null,
        "FrontMatterYamlEnd": 2,
        "Status": null,
        "Type": 1,
        "Updated": null
      },
      "Type": "task"
    }
  ],
  "Not Linked": [
    {
      "Assignees": [],
      "CreationDateTime": "2023-10-16T09:30:12.12\u002B00:00",
      "Directory": "<root>",
      "Extension": ".md",
      "File": "<root>/index.md",
      "FileName": "index.md",
      "FileNameWithoutExtension": "index",
      "H1": "index",
      "H2HexColorCollection": [],
      "H2NoCheckboxesCollection": [
        {
          "H2": "Backlog",
          "Lines": [
            "- [A](tasks/a.md)"
          ]
        },
        {
          "H2": "Done \u002B Gone",
          "Lines": [
            "- [B](tasks/b.md)",
            "- [C](./tasks/c.md)"
          ]
        }
      ],
      "H2WithCheckboxesCollection": [],
      "LastWriteDateTime": "2023-10-16T09:30:12\u002B00:00",
      "LineNumber": {
        "Created": null,
        "H1": null,
        "FrontMatterYamlEnd": 2,
        "Status": null,
        "Type": 1,
        "Updated": null
      },
      "Type": "Kanban"
    },
    {
      "Assignees": [],
      "CreationDateTime": "2023-10-16T09:30:12.12\u002B00:00",
      "Directory": "<root>",
      "Extension": ".md",
      "File": "<root>/other.md",
      "FileName": "other.md",
      "FileNameWithoutExtension": "other",
      "H1": "Other",
      "H2HexColorCollection": [],
      "H2NoCheckboxesCollection": [],
      "H2WithCheckboxesCollection": [],
      "LastWriteDateTime": "2023-10-16T09:30:12\u002B00:00",
      "LineNumber": {
        "Created": null,
        "H1": 2,
        "FrontMatterYamlEnd": 1,
        "Status": null,
        "Type": null,
        "Updated": null
      },
      "Type": "note"
    }
  ]
})json";

const Tree kFullBoard = {
    {"index.md",
     "---\ntype: \"Kanban\"\n---\n## Backlog\n- [A](tasks/a.md)\n## Done + Gone\n- [B](tasks/b.md)\n"
     "- [C](./tasks/c.md)\n## Empty\n"},
    {"other.md", "---\n---\n# Other\n"},
    {"plain.md", "# Plain\n"},
    {"tasks/a.md",
     "---\neffort: \"5\"\nassigned: ann, \"bob\",,\nrequested: 2024-01-31\nstatus: \"1-Backlog\"\n---\n"
     "# Caf\xC3\xA9 & co\n## #ff0000 Red\n- [ ] hidden\n## Tasks\n- [ ] one\n- [x] two\n\ntext\n### Sub\n"
     "- [ ] three\n"},
    {"tasks/b.md", "# B\n"},
    {"tasks/c.md", "---\ntype: task\n---\n## Notes\nfirst\nsecond\n"},
};

TEST(SaveColumnToCardsTest, WritesTheColumnsInTheOneJsonForm) {
  // Set before the notes are read and saved, because the expected times carry the offset +00:00.
  const Testing::ScopedTimeZone utc("UTC");
  const Notes notes(kFullBoard);
  // An earlier file is in place, so the comparison also shows that it is replaced as a whole.
  WriteFile(notes.Root / "out/columnsToCards.json", "old");
  SaveColumnToCards(notes.Input_, notes.Collection());
  EXPECT_EQ(ReadFile(notes.Root / "out/columnsToCards.json"),
            CrLf(Platform::ReplaceAll(kExpectedFile, "<root>", notes.Root.Path().string())));
  // Nothing but the finished file may be left in the destination, such as a partly written copy.
  EXPECT_THAT(Testing::Tree(notes.Root / "out"), ElementsAre("columnsToCards.json"));
}

TEST(SaveColumnToCardsTest, ATreeWithoutBoardGivesAnEmptyObject) {
  const Notes notes(Tree{{"a.md", kCard}});
  SaveColumnToCards(notes.Input_, notes.Collection());
  // The file is written even when there are no columns, and the empty object has no line break.
  EXPECT_EQ(ReadFile(notes.Root / "out/columnsToCards.json"), "{}");
}

TEST(SaveColumnToCardsTest, AFailureLeavesTheEarlierFileAsItWas) {
  // The link to an image fails while the columns are being built, so the save must end before it
  // touches the earlier file.
  const Notes notes(Tree{{"index.md", std::string(kBoard) + "## Todo\n- [i](i.png)\n"}});
  WriteFile(notes.Root / "out/columnsToCards.json", "earlier");
  EXPECT_THROW(SaveColumnToCards(notes.Input_, notes.Collection()), Error);
  EXPECT_THAT(Testing::Tree(notes.Root / "out"), ElementsAre("columnsToCards.json"));
  EXPECT_EQ(ReadFile(notes.Root / "out/columnsToCards.json"), "earlier");
}

TEST(SaveColumnToCardsTest, NeedsBothAStartAndADestination) {
  const Notes notes(Tree{{"a.md", kCard}});
  // Read once with the valid input, so that only the changed input can cause the failures below.
  const NoteCollection collection = notes.Collection();
  const fs::path out = notes.Input_.Destination.value();
  // An empty path has to be refused just like an absent one, for the start and for the destination
  // alike.
  for (const Input& input : {Input{notes.Input_.Source, std::nullopt, out}, Input{notes.Input_.Source, fs::path(), out},
                             Input{notes.Input_.Source, notes.Input_.Source, std::nullopt},
                             Input{notes.Input_.Source, notes.Input_.Source, fs::path()}}) {
    try {
      SaveColumnToCards(input, collection);
      ADD_FAILURE();
    } catch (const Error& error) {
      EXPECT_EQ(error.Kind(), ErrorKind::NotSupported);
    }
  }
  // None of the four attempts may have left a file behind.
  EXPECT_THAT(Testing::Tree(out), IsEmpty());
}

TEST(SaveColumnToCardsTest, TheRealBoardOnceItIsTypedAsKanban) {
  TempDir root;
  fs::copy(fs::path(VORLINDE_CORPUS_DIR) / "kanban/rpg-game/.kanbn", root / ".kanbn", fs::copy_options::recursive);
  const fs::path index = root / ".kanbn/index.md";
  const std::string original = ReadFile(index);
  // The copy keeps the permissions of the corpus file, which may be read-only, and the next step
  // has to write to it.
  fs::permissions(index, fs::perms::owner_write, fs::perm_options::add);
  // Dropping the first four characters removes the opening "---" with its line feed, which is put
  // back with the type line after it. This relies on the file starting with front matter and plain
  // line feeds.
  WriteFile(index, "---\ntype: Kanban\n" + original.substr(4));
  fs::create_directories(root / "out");
  const Input input{FullPath(root.Path()), FullPath(root.Path()), FullPath(root / "out")};
  // The notes are read directly here, with their real file times, so the checks below look at
  // single values and not at the whole text.
  SaveColumnToCards(input, GetRelativeToCollection(Testing::NoteSettings(), input, true));

  const Platform::JsonValue file = Platform::ReadJson(ReadFile(root / "out/columnsToCards.json"));
  std::vector<std::string> columns;
  for (const Platform::JsonMember& column : file.Members()) {
    columns.push_back(column.Name + " " + std::to_string(column.Value.Elements().size()));
  }
  EXPECT_THAT(columns, ElementsAre("Todo 3", "In Progress 1", "Done 6", "Not Linked 1"));
  const Platform::JsonValue& camera = file.Find("Todo")->Elements().front();
  EXPECT_EQ(camera.Find("H1")->Text(), "Camera");
  EXPECT_EQ(camera.Find("FileName")->Text(), "camera.md");
  // An assert and not an expect, because the next line takes the first element and needs one to
  // exist.
  ASSERT_EQ(camera.Find("Assignees")->Elements().size(), 1u);
  EXPECT_EQ(camera.Find("Assignees")->Elements().front().Text(), "");
  // Counted from 0, so the front matter closes on the seventh line, with the inserted type line
  // included.
  EXPECT_EQ(camera.Find("LineNumber")->Find("FrontMatterYamlEnd")->Text(), "6");
}

}  // namespace
}  // namespace Vorlinde::Helpers::HelperMarkdown
