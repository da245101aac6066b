#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/TaskOutput.hpp"
#include "platform/FileSystem.hpp"
#include "support/ProgramRun.hpp"

namespace Vorlinde::Testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

constexpr const char* kPrompt = "info: D) Directory, F) File or B) Both?";

// Holds a small tree with one file on each of three levels, so a listing shows at once how deep it
// went. The tools and the recorded clipboard lie beside the listed folder, so they never appear in
// a listing.
class ListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Top() / "y" / "deep");
    fs::create_directories(Top() / "x");
    WriteFile(Top() / "f", "f");
    WriteFile(Top() / "x" / "g.txt", "g");
    WriteFile(Top() / "y" / "deep" / "h", "h");
    // The script stores its input and its arguments in two files. It calls cat by its full path
    // because PATH holds only the tools folder during a run.
    WriteScript(Tools() / "xclip", "/bin/cat > \"$CLIPBOARD_RECORD\"; echo \"$@\" > \"$CLIPBOARD_RECORD.args\"");
  }

  fs::path Top() const { return Root.Path() / "top"; }
  fs::path Tools() const { return Root.Path() / "tools"; }
  fs::path Clipboard() const { return Root.Path() / "clipboard"; }

  // PATH is replaced as a whole, so a clipboard tool installed on the machine cannot be picked up.
  // WAYLAND_DISPLAY is removed so that the session running the tests has no influence.
  RunOptions WithClipboard(const std::string& input, const std::string& tools) const {
    RunOptions options;
    options.Input = input;
    options.Environment = {{"PATH", tools}, {"CLIPBOARD_RECORD", Clipboard().string()}};
    options.Unset = {"WAYLAND_DISPLAY"};
    return options;
  }

  TempDir Root;
};

TEST_F(ListingTest, KeyCPutsTheTopLevelFilesOnTheClipboardWithoutAFinalLineBreak) {
  const RunResult result = RunProgram({Top().string(), "C", "s"}, WithClipboard("F", Tools().string()));
  // The folder x and the deeper files are missing from the result, as the key C stays on the top
  // level and the answer F asks for files only.
  EXPECT_EQ(ReadFile(Clipboard()), (Top() / "f").string());
  EXPECT_EQ(ReadFile(fs::path(Clipboard().string() + ".args")), "-selection clipboard -i\n");
  // The pattern for the seconds allows an exponent, since a very short time may be printed like
  // 1e-05.
  EXPECT_THAT(TaskLines(result), ElementsAre(kPrompt, "info: ", MatchesRegex("info: [0-9.e-]+ TotalSeconds"),
                                             "info: Data stored in clipboard", "info: Press any key to close"));
}

TEST_F(ListingTest, KeyDListsAllLevelsBreadthFirstFoldersThenFiles) {
  RunProgram({Top().string(), "D", "s"}, WithClipboard("b", Tools().string()));
  const std::string t = Top().string();
  EXPECT_EQ(ReadFile(Clipboard()),
            t + "/x\r\n" + t + "/y\r\n" + t + "/y/deep\r\n" + t + "/f\r\n" + t + "/x/g.txt\r\n" + t + "/y/deep/h");
}

TEST_F(ListingTest, NoClipboardToolOrAFailingOneIsAnErrorAndNeverReportedAsStored) {
  const fs::path failing = Root.Path() / "failing";
  // The script reads all its input before it fails, so the error comes from its exit code and not
  // from a broken pipe.
  WriteScript(failing / "xsel", "/bin/cat > /dev/null; exit 1");
  for (const fs::path& tools : {Root.Path() / "empty", failing}) {
    fs::create_directories(tools);
    const RunResult result = RunProgram({Top().string(), "C", "s"}, WithClipboard("F", tools.string()));
    EXPECT_THAT(result.Output, Not(HasSubstr("Data stored in clipboard"))) << tools;
    EXPECT_THAT(result.Output, HasSubstr("fail: ")) << tools;
    EXPECT_THAT(result.Output, HasSubstr(tools == failing ? "'xsel' failed" : "No clipboard tool")) << tools;
  }
}

TEST_F(ListingTest, KeyAAsksAgainUntilTheAnswerIsUsableAndWritesBothIntoTheParent) {
  WriteFile(Root.Path() / "Both.txt", "an older listing that is replaced");
  const RunResult result = RunProgram({Top().string() + "/", "A", "s"}, WithInput("qB"));
  EXPECT_THAT(TaskLines(result),
              ElementsAre(kPrompt, "info: ", kPrompt, "info: ", MatchesRegex("info: .* TotalSeconds"),
                          "info: Data written", "info: Press any key to close"));
  const std::string t = Top().string();
  EXPECT_EQ(ReadFile(Root.Path() / "Both.txt"), t + "/x\r\n" + t + "/y\r\n" + t + "/f\r\n");
}

TEST_F(ListingTest, KeyBWritesEveryFileAtAllLevels) {
  RunProgram({Top().string(), "B", "s"}, WithInput("F"));
  const std::string t = Top().string();
  EXPECT_EQ(ReadFile(Root.Path() / "Files.txt"), t + "/f\r\n" + t + "/x/g.txt\r\n" + t + "/y/deep/h\r\n");
  EXPECT_FALSE(fs::exists(Top() / "Files.txt"));
}

// A listing larger than what is written at once, folders and files walked together, comes out
// as the separate folder and file listings joined, with a link named too.
TEST_F(ListingTest, KeyBBothOnALargerTreeIsTheFolderListingThenTheFileListing) {
  for (int folder = 0; folder < 40; ++folder) {
    const fs::path sub = Top() / ("folder-with-a-long-name-" + std::to_string(folder)) / "inner";
    for (int file = 0; file < 30; ++file) WriteFile(sub / ("file-with-a-long-name-" + std::to_string(file)), "");
  }
  fs::create_symlink("f", Top() / "x" / "link");
  RunProgram({Top().string(), "B", "s"}, WithInput("B"));
  std::string expected;
  for (const fs::path& folder : Platform::GetDirectories(Top(), "*", Platform::SearchDepth::AllLevels)) {
    expected += folder.string() + "\r\n";
  }
  for (const fs::path& file :
       Platform::GetFiles(Top(), "*", Platform::SearchDepth::AllLevels, Platform::EntryKinds::All)) {
    expected += file.string() + "\r\n";
  }
  EXPECT_GT(expected.size(), 100000u);
  EXPECT_NE(expected.find("/x/link\r\n"), std::string::npos);
  EXPECT_EQ(ReadFile(Root.Path() / "Both.txt"), expected);
  for (const auto& entry : fs::directory_iterator(Root.Path())) {
    EXPECT_EQ(entry.path().filename().string().find(".vorlinde-tmp-"), std::string::npos) << entry.path();
  }
}

TEST_F(ListingTest, AFolderWithoutAParentIsNotSupportedAndNothingIsAsked) {
  // The parent is needed for the file to be written, so its absence has to be noticed before the
  // prompt and before anything is listed.
  const RunResult result = RunProgram({"/", "B", "s"}, WithInput("F"));
  EXPECT_THAT(result.Output, Not(HasSubstr("Both?")));
  EXPECT_THAT(result.Output, HasSubstr("fail: An error of kind not-supported was raised."));
}

TEST_F(ListingTest, TheLastOfTheBoundedPromptsIsNotAnswered) {
  // The 32766 unusable keys put the F at prompt 32767, the last one. A listing would appear if
  // that answer still counted, but no file is written.
  const RunResult result = RunProgram({Top().string(), "A", "s"}, WithInput(std::string(32766, 'q') + "F"));
  const std::vector<std::string> lines = TaskLines(result);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), kPrompt), 32767);
  EXPECT_EQ(lines.back(), "info: ");
  EXPECT_FALSE(fs::exists(Root.Path() / "Files.txt"));
}

TEST_F(ListingTest, ClosedInputAtThePromptEndsTheTask) {
  // After the q the input is at its end, so the second prompt must raise an error instead of
  // asking again without end.
  const RunResult result = RunProgram({Top().string(), "A", "s"}, WithInput("q"));
  EXPECT_THAT(result.Output, HasSubstr("fail: Console input ended"));
  EXPECT_FALSE(fs::exists(Root.Path() / "Directories.txt"));
}

TEST(LowercaseTest, RenamesFileNamesOnlyAndNeverOntoAnExistingFile) {
  TempDir root;
  const fs::path folder = root / "Mixed Case";
  WriteFile(folder / "README.md", "upper");
  WriteFile(folder / "notes.txt", "notes");
  WriteFile(folder / "Ärger.TXT", "umlaut");
  WriteFile(folder / "KEEP.md", "keep upper");
  WriteFile(folder / "keep.md", "keep lower");
  fs::create_directories(folder / "SUB");
  const RunResult result = RunProgram({folder.string(), "I", "s"});
  EXPECT_THAT(Tree(folder), ElementsAre("KEEP.md", "SUB/", "keep.md", "notes.txt", "readme.md", "ärger.txt"));
  EXPECT_EQ(ReadFile(folder / "readme.md"), "upper");
  EXPECT_EQ(ReadFile(folder / "KEEP.md"), "keep upper");
  EXPECT_EQ(ReadFile(folder / "keep.md"), "keep lower");
  EXPECT_THAT(TaskLines(result), ElementsAre("warn: <" + (folder / "KEEP.md").string() + "> keeps its name: <" +
                                                 (folder / "keep.md").string() + "> already exists",
                                             "info: 2(s) renamed"));
}

// File names are bytes: one written in Latin-1 is no UTF-8 text and keeps every byte.
TEST(LowercaseTest, ANameThatIsNotUtf8KeepsItsBytes) {
  TempDir root;
  const fs::path folder = root / "Latin";
  const std::string upper = "Caf\xE9.TXT";
  const std::string lower = "caf\xE9.txt";
  WriteFile(folder / upper, "upper");
  WriteFile(folder / lower, "lower");
  const RunResult result = RunProgram({folder.string(), "I", "s"});
  EXPECT_THAT(Tree(folder), ElementsAre(upper, lower));
  EXPECT_THAT(TaskLines(result),
              ElementsAre("warn: <" + (folder / upper).string() + "> keeps its name: it is not UTF-8 text",
                          "warn: <" + (folder / lower).string() + "> keeps its name: it is not UTF-8 text",
                          "info: 0(s) renamed"));
}

}  // namespace
}  // namespace Vorlinde::Testing
