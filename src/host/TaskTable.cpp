#include "host/TaskTable.hpp"

#include <functional>

#include "genealogy/HelperGenealogicalDataCommunication.hpp"
#include "notes/HelperKanbanMetadata.hpp"
#include "notes/HugoCopy.hpp"
#include "notes/MarkdownWikiLinkVerification.hpp"
#include "platform/Error.hpp"
#include "tools/HelperDeleteEmptyDirectories.hpp"
#include "tools/HelperFindReplace.hpp"
#include "tools/HelperHardcodedFileSearchAndSort.hpp"
#include "tools/HelperLogMerge.hpp"
#include "tools/HelperPackageFilesByDate.hpp"
#include "tools/HelperRenameToOldMoveDeleteOldMerge.hpp"
#include "tools/HelperSaveOrCopyContents.hpp"
#include "tools/HelperTooLong.hpp"
#include "tools/HelperZipFilesBy.hpp"

namespace Vorlinde {

namespace {

using Platform::ConsoleKey;
using namespace Helpers;

struct TaskEntry {
  ConsoleKey Key;
  std::function<void(TaskRun&)> Run;
};

// A board's cards get their status before the repair, which then sees them as the board has them.
void RepairNotes(TaskRun& r) {
  const std::filesystem::path folder = r.Folder();
  std::error_code notAFolder;
  if (folder.native().ends_with(".kanbn") && std::filesystem::is_directory(folder, notAFolder)) {
    HelperKanbanMetadata::SetMetadata(r.Logger, r.Settings, folder, false);
  }
  HelperMarkdown::MarkdownWikiLinkVerification(r.Settings, r.Logger, r.Args);
}

// Read top to bottom like the menu; a key that is missing here has no task built yet.
const TaskEntry kTasks[] = {
    {ConsoleKey::A, [](TaskRun& r) { HelperSaveOrCopyContents::SaveOrCopyContents(r.Logger, r.Folder(), ConsoleKey::A); }},
    {ConsoleKey::B, [](TaskRun& r) { HelperSaveOrCopyContents::SaveOrCopyContents(r.Logger, r.Folder(), ConsoleKey::B); }},
    {ConsoleKey::C, [](TaskRun& r) { HelperSaveOrCopyContents::SaveOrCopyContents(r.Logger, r.Folder(), ConsoleKey::C); }},
    {ConsoleKey::D, [](TaskRun& r) { HelperSaveOrCopyContents::SaveOrCopyContents(r.Logger, r.Folder(), ConsoleKey::D); }},
    {ConsoleKey::E, [](TaskRun& r) { HelperDeleteEmptyDirectories::EverythingDeleteRecursive(r.Logger, r.Folder()); }},
    {ConsoleKey::F, [](TaskRun& r) { HelperDeleteEmptyDirectories::DeleteOldLogFilesAndDeleteEmptyDirectories(r.Logger, r.Folder()); }},
    {ConsoleKey::G, [](TaskRun& r) { HelperGenealogicalDataCommunication::FileSystemToGenealogicalDataCommunication(r.Settings, r.Logger, r.Args); }},
    {ConsoleKey::H, [](TaskRun& r) { HelperHardcodedFileSearchAndSort::HardcodedFileSearchAndSort(r.Logger, r.Folder(), Platform::SearchDepth::TopOnly); }},
    {ConsoleKey::I, [](TaskRun& r) { HelperSaveOrCopyContents::IgnoreCaseAndRenameFilesToLowercase(r.Logger, r.Folder()); }},
    {ConsoleKey::J, [](TaskRun& r) { HelperPackageFilesByDate::SetDateFromJsonEntry(r.Logger, r.Folder(), Platform::SearchDepth::AllLevels); }},
    {ConsoleKey::K, [](TaskRun& r) { HelperKanbanMetadata::SetMetadata(r.Logger, r.Settings, r.Folder(), true); }},
    {ConsoleKey::L, [](TaskRun& r) { HelperLogMerge::LogMerge(r.Folder()); }},
    {ConsoleKey::M, [](TaskRun& r) { RepairNotes(r); }},
    {ConsoleKey::O, [](TaskRun& r) { HelperFindReplace::UpdateTnsNames(r.Logger, r.Args); }},
    {ConsoleKey::R, [](TaskRun& r) { HelperRenameToOldMoveDeleteOldMerge::RenameToOldMoveDeleteOld(r.Logger, r.Folder()); }},
    {ConsoleKey::S, [](TaskRun& r) { HelperZipFilesBy::SetDateFromZipEntry(r.Logger, r.Folder(), Platform::SearchDepth::AllLevels); }},
    {ConsoleKey::T, [](TaskRun& r) { HelperTooLong::UpdateDateVerifyAndGetTicksDirectories(r.Logger, r.Settings, r.Folder()); }},
    {ConsoleKey::U, [](TaskRun& r) { HelperMarkdown::MarkdownConvertLinksForHugo(r.Settings, r.Logger, r.Args); }},
    {ConsoleKey::W, [](TaskRun&) { throw Platform::Error(Platform::ErrorKind::Plain); }},
    {ConsoleKey::Y, [](TaskRun& r) { HelperZipFilesBy::ZipFilesByDirectoryWithFile(r.Logger, r.Folder()); }},
    {ConsoleKey::Z, [](TaskRun& r) { HelperZipFilesBy::ZipFilesByDate(r.Logger, r.Folder(), Platform::SearchDepth::TopOnly, ""); }},
    {ConsoleKey::Delete, [](TaskRun& r) { HelperDeleteEmptyDirectories::DeleteOldLogFilesAndDeleteEmptyDirectories(r.Logger, std::nullopt, std::nullopt, r.Folder()); }},
};

}  // namespace

void RunTask(ConsoleKey key, TaskRun& run) {
  for (const TaskEntry& entry : kTasks) {
    if (entry.Key == key) {
      entry.Run(run);
      return;
    }
  }
  throw Platform::Error(Platform::ErrorKind::NotImplemented,
                        "The task of key " + Platform::KeyName(key) + " is not built yet.");
}

}  // namespace Vorlinde
