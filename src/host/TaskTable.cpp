#include "host/TaskTable.hpp"

#include <iterator>

#include "genealogy/HelperGenealogicalDataCommunication.hpp"
#include "notes/HelperCreateNoteFiles.hpp"
#include "notes/HelperKanbanMetadata.hpp"
#include "notes/HugoCopy.hpp"
#include "notes/MarkdownWikiLinkVerification.hpp"
#include "platform/Error.hpp"
#include "tools/HelperDay.hpp"
#include "tools/HelperDeleteEmptyDirectories.hpp"
#include "tools/HelperFindReplace.hpp"
#include "tools/HelperHardcodedFileSearchAndSort.hpp"
#include "tools/HelperLogMerge.hpp"
#include "tools/HelperMorvaneWrapper.hpp"
#include "tools/HelperPackageFilesByDate.hpp"
#include "tools/HelperRenameToOldMoveDeleteOldMerge.hpp"
#include "tools/HelperSaveOrCopyContents.hpp"
#include "tools/HelperTooLong.hpp"
#include "tools/HelperVSCodePossibleExtension.hpp"
#include "tools/HelperZipFilesBy.hpp"

namespace Vorlinde {

namespace {

using Platform::ConsoleKey;
using namespace Helpers;

// A board's cards get their status before the repair, which then sees them as the board has them.
void RepairNotes(TaskRun& r) {
  const std::filesystem::path folder = r.Folder();
  // With an error code, a path that cannot be examined counts as no folder instead of raising.
  std::error_code notAFolder;
  // Compares the end of the path as text, so "/x/.kanbn" matches and "/x/.kanbn/" does not. The
  // worker strips trailing separators before it gets here.
  if (folder.native().ends_with(".kanbn") && std::filesystem::is_directory(folder, notAFolder)) {
    // Key K makes the same call with true as its last argument; keep the two apart when changing
    // either.
    HelperKanbanMetadata::SetMetadata(r.Logger, r.Settings, folder, false);
  }
  // Runs for each folder, board or not, and takes the whole argument list rather than the folder
  // alone.
  HelperMarkdown::MarkdownWikiLinkVerification(r.Settings, r.Logger, r.Args);
}

// Read top to bottom like the menu (N comes before M; W has no line); a row without a task has
// no task built yet.
constexpr TaskEntry kTasks[] = {
    {ConsoleKey::A, "A) Save (Top Directory Only),",
     [](TaskRun& r) { HelperSaveOrCopyContents::SaveOrCopyContents(r.Logger, r.Folder(), ConsoleKey::A); }},
    {ConsoleKey::B, "B) Save (All Directories),",
     [](TaskRun& r) { HelperSaveOrCopyContents::SaveOrCopyContents(r.Logger, r.Folder(), ConsoleKey::B); }},
    {ConsoleKey::C, "C) Clipboard (Top Directory Only),",
     [](TaskRun& r) { HelperSaveOrCopyContents::SaveOrCopyContents(r.Logger, r.Folder(), ConsoleKey::C); }},
    {ConsoleKey::D, "D) Clipboard (All Directories),",
     [](TaskRun& r) { HelperSaveOrCopyContents::SaveOrCopyContents(r.Logger, r.Folder(), ConsoleKey::D); }},
    {ConsoleKey::E, "E) Everything delete recursive,",
     [](TaskRun& r) { HelperDeleteEmptyDirectories::EverythingDeleteRecursive(r.Logger, r.Folder()); }},
    {ConsoleKey::F, "F) Find and delete all *.log.* files then empty directories,",
     [](TaskRun& r) {
       HelperDeleteEmptyDirectories::DeleteOldLogFilesAndDeleteEmptyDirectories(r.Logger, r.Folder());
     }},
    {ConsoleKey::G, "G) Genealogical Data Communication,",
     [](TaskRun& r) {
       HelperGenealogicalDataCommunication::FileSystemToGenealogicalDataCommunication(r.Settings, r.Logger, r.Args);
     }},
    {ConsoleKey::H, "H) Hardcoded file search and sort,",
     [](TaskRun& r) {
       HelperHardcodedFileSearchAndSort::HardcodedFileSearchAndSort(r.Logger, r.Folder(),
                                                                    Platform::SearchDepth::TopOnly);
     }},
    {ConsoleKey::I, "I) Ignore case and rename files to lowercase,",
     [](TaskRun& r) { HelperSaveOrCopyContents::IgnoreCaseAndRenameFilesToLowercase(r.Logger, r.Folder()); }},
    {ConsoleKey::J, "J) Set Date from Json Entry,",
     [](TaskRun& r) {
       HelperPackageFilesByDate::SetDateFromJsonEntry(r.Logger, r.Folder(), Platform::SearchDepth::AllLevels);
     }},
    {ConsoleKey::K, "K) Kanban support,",
     [](TaskRun& r) { HelperKanbanMetadata::SetMetadata(r.Logger, r.Settings, r.Folder(), true); }},
    {ConsoleKey::L, "L) Log Merge (APC Log [0-9(8)]_*.log),", [](TaskRun& r) { HelperLogMerge::LogMerge(r.Folder()); }},
    {ConsoleKey::N, "N) Create Note Files,",
     [](TaskRun& r) { HelperCreateNoteFiles::CreateNoteFiles(r.Logger, r.Folder()); }},
    {ConsoleKey::M, "M) Markdown Wiki Link Verification,", [](TaskRun& r) { RepairNotes(r); }},
    {ConsoleKey::O, "O) Oracle tnsNames.ora,", [](TaskRun& r) { HelperFindReplace::UpdateTnsNames(r.Logger, r.Args); }},
    {ConsoleKey::P, "P) PDF parse,",
     [](TaskRun& r) {
       HelperMorvaneWrapper::ParseSave(r.Logger, r.Args);
       HelperMorvaneWrapper::ParseStrip(r.Logger, r.Args);
     }},
    {ConsoleKey::R, "R) Rename to old, copy, delete old,",
     [](TaskRun& r) { HelperRenameToOldMoveDeleteOldMerge::RenameToOldMoveDeleteOld(r.Logger, r.Folder()); }},
    {ConsoleKey::S, "S) Set Date from Zip Entry,",
     [](TaskRun& r) { HelperZipFilesBy::SetDateFromZipEntry(r.Logger, r.Folder(), Platform::SearchDepth::AllLevels); }},
    {ConsoleKey::T, "T) *Ticks ~~Too long rename~~,",
     [](TaskRun& r) { HelperTooLong::UpdateDateVerifyAndGetTicksDirectories(r.Logger, r.Settings, r.Folder()); }},
    {ConsoleKey::U, "U) Links for Hugo,",
     [](TaskRun& r) { HelperMarkdown::MarkdownConvertLinksForHugo(r.Settings, r.Logger, r.Args); }},
    {ConsoleKey::V, "V) VSCode Hope Sort,", [](TaskRun& r) { HelperVSCodePossibleExtension::Sort(r.Logger, r.Args); }},
    {ConsoleKey::W, nullptr, [](TaskRun&) { throw Platform::Error(Platform::ErrorKind::Plain); }},
    {ConsoleKey::X, "X) Day Helpers,", [](TaskRun& r) { HelperDay::Select(r.Settings, r.Logger, r.Args); }},
    {ConsoleKey::Y, "Y) Zip file(s) by directory with file,",
     [](TaskRun& r) { HelperZipFilesBy::ZipFilesByDirectoryWithFile(r.Logger, r.Folder()); }},
    {ConsoleKey::Z, "Z) Zip file(s) by date,",
     [](TaskRun& r) { HelperZipFilesBy::ZipFilesByDate(r.Logger, r.Folder(), Platform::SearchDepth::TopOnly, ""); }},
    {ConsoleKey::Delete, "Delete) Delete empty directories,",
     [](TaskRun& r) {
       HelperDeleteEmptyDirectories::DeleteOldLogFilesAndDeleteEmptyDirectories(r.Logger, std::nullopt, std::nullopt,
                                                                                r.Folder());
     }},
};

// The worker accepts 26 keys: A to Z without Q, and Delete.
static_assert(std::size(kTasks) == 26);

}  // namespace

std::span<const TaskEntry> Tasks() { return kTasks; }

void RunTask(ConsoleKey key, TaskRun& run) {
  for (const TaskEntry& entry : kTasks) {
    if (entry.Key == key && entry.Run != nullptr) {
      entry.Run(run);
      return;
    }
  }
  throw Platform::Error(Platform::ErrorKind::NotImplemented,
                        "The task of key " + Platform::KeyName(key) + " is not built yet.");
}

}  // namespace Vorlinde
